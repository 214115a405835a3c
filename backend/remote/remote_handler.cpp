/*
 * Turns a request to the remote's server into a reply without touching sockets. screen() judges
 * the head alone, route() then serves a page file or passes the POST body to Connections, and each
 * reply built here gets the security headers on its way out. The order of the checks in screen()
 * matters, because the Origin check relies on a Host that has already been accepted.
 */
#include "backend/remote/remote_handler.h"

#include "backend/remote/phone_page.h"
#include "backend/shell/failures.h"
#include "backend/shell/request_gate.h"

namespace zivo::remote {
namespace {

using shell::Reply;

shell::HeaderList securityHeaders() {
    return {{"Cache-Control", "no-store"},
            {"Referrer-Policy", "no-referrer"},
            {"X-Content-Type-Options", "nosniff"},
            {"Content-Security-Policy",
             "default-src 'self'; style-src 'self'; script-src 'self'; connect-src 'self'; "
             "frame-ancestors 'none'; form-action 'none'"}};
}

Reply withSecurityHeaders(Reply reply) {
    for (auto& header : securityHeaders()) reply.headers.push_back(std::move(header));
    return reply;
}

// Cuts the parameters off, so "application/json; charset=utf-8" gives "application/json". The
// result points into contentType and must not outlive it; a missing header gives an empty view,
// which fails the JSON check.
std::string_view mediaType(const std::optional<std::string>& contentType) {
    if (!contentType) return {};
    const std::string_view type(*contentType);
    return type.substr(0, type.find(';'));
}

}  // namespace

RemoteHandler::RemoteHandler(Connections& connections, std::string address, int port, std::filesystem::path pageFolder)
    : connections_(connections), address_(std::move(address)), port_(port), pageFolder_(std::move(pageFolder)) {}

std::optional<Reply> RemoteHandler::screen(const shell::RequestHead& head) const {
    // Only one Host is judged, so two could pass one name and serve another.
    if (head.repeatedHost) return withSecurityHeaders(Reply::error(400, shell::kInvalidRequest));
    // A web page can point its own name at this address (DNS rebinding).
    if (!shell::hostIs(head.host, address_, port_)) return withSecurityHeaders(Reply::error(403, "Forbidden"));
    if (head.method != "GET" && head.method != "POST") return withSecurityHeaders(Reply::error(404, shell::kNotFound));
    // A GET is done here, as the checks below concern only requests that carry a body.
    if (head.method != "POST") return std::nullopt;
    if (head.origin && *head.origin != "http://" + head.host.value_or("")) {
        return withSecurityHeaders(Reply::error(403, "Origin not allowed"));
    }
    if (mediaType(head.contentType) != "application/json") return withSecurityHeaders(Reply::error(415, "Use JSON"));
    if (!shell::contentLengthWithin(head.contentLength, kMaxRemoteBodyBytes)) {
        return withSecurityHeaders(Reply::error(400, shell::kInvalidRequest));
    }
    return std::nullopt;
}

shell::HeaderList RemoteHandler::serverRefusalHeaders() const {
    return securityHeaders();
}

Reply RemoteHandler::answer(const shell::RequestHead& head, std::string_view body) const {
    // Screening again here means the checks hold even when a caller goes straight to answer().
    if (auto refusal = screen(head)) return *refusal;
    return withSecurityHeaders(route(head, body));
}

Reply RemoteHandler::route(const shell::RequestHead& head, std::string_view body) const {
    if (head.method == "GET") {
        if (auto page = phonePage(pageFolder_, head.target)) return *page;
        return Reply::error(404, shell::kNotFound);
    }
    // Whatever is not GET is POST by now, since screen() refused other methods.
    auto parsed = shell::parsePostBody(body);
    if (std::holds_alternative<shell::GateRefusal>(parsed)) return Reply::error(400, shell::kInvalidRequest);
    try {
        return Reply::ofJson(connections_.remote(head.target, std::get<nlohmann::json>(parsed), head.authorization));
    } catch (const shell::Refusal& refusal) {
        return Reply::error(shell::statusFor(refusal.kind()), refusal.what());
    } catch (const std::exception&) {
        // A value or type failure inside an operation; nothing of it is told.
        return Reply::error(400, shell::kInvalidRequest);
    }
}

}  // namespace zivo::remote
