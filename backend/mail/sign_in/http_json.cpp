/*
 * Sends one HTTP request and turns the answer into parsed JSON or an exception. httpJson builds
 * the request, gathers the body through stream callbacks under a limit that the status selects,
 * and hands any status outside 2xx to throwHttpFailure, which does not return. Callers therefore
 * see JSON only from a 2xx answer.
 */
#include "backend/mail/sign_in/http_json.h"

#include <chrono>

#include "backend/mail/message/mail_error.h"
#include "backend/text/json.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

constexpr const char* kUnreachable = "Could not reach the mail service. Check your internet connection.";

}  // namespace

void throwHttpFailure(long status, std::string_view errorBody) {
    if (status == 400 || status == 401) {
        // The body alone separates a refused grant from other 400 and 401 answers; one that does
        // not parse gets the general sentence.
        const auto body = text::parseJson(errorBody);
        if (body && body->is_object() && text::stringMember(*body, "error") == "invalid_grant") {
            throw ReauthNeeded("Sign in again. Google no longer accepts Zivo’s sign-in for this account.");
        }
        throw MailError("The sign-in expired or was refused. Connect the account again.");
    }
    if (status == 403) throw MailError("The account did not allow Zivo to read mail.");
    if (status == 429) throw MailError("The mail service is busy. Zivo tries again later.");
    throw MailError("The mail service returned an error.");
}

json httpJson(upstream::UpstreamClient& client, const HttpCall& call) {
    upstream::Request request;
    request.method = call.method;
    request.url = call.url;
    request.timeout = std::chrono::seconds(20);
    request.headers.emplace_back("Accept", "application/json");
    if (call.bearer) request.headers.emplace_back("Authorization", "Bearer " + *call.bearer);
    // When a call carries both a form and JSON, the form is sent.
    if (call.form) {
        request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        request.body = formEncode(*call.form);
    } else if (call.json) {
        request.headers.emplace_back("Content-Type", "application/json");
        request.body = text::dumpJson(*call.json);
    }

    std::string body;
    std::size_t limit = kAnswerLimit;
    upstream::StreamHandler reader;
    reader.onHead = [&limit](const upstream::Response& head) {
        if (head.status < 200 || head.status >= 300) limit = kErrorBodyLimit;
        return true;
    };
    reader.onData = [&body, &limit](std::string_view piece) {
        // The body never grows past the limit, so the subtraction cannot wrap. With 65,530 of
        // 65,536 bytes held, a piece of 100 adds 6, and false is returned.
        body.append(piece.substr(0, limit - body.size()));
        return body.size() < limit;
    };
    upstream::Response response;
    try {
        response = client.stream(request, reader);
    } catch (const upstream::UpstreamError&) {
        throw MailError(kUnreachable);
    }
    if (response.status < 200 || response.status >= 300) throwHttpFailure(response.status, body);
    if (body.empty()) return json::object();
    auto parsed = text::parseJson(body);
    // An object cut short by kAnswerLimit does not parse, so no partial answer is returned.
    if (!parsed) throw MailError(kUnreachable);
    return *parsed;
}

}  // namespace zivo::mail
