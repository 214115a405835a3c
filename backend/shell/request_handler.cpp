/*
 * Turns a request into a reply in two stages. `screen` judges the head alone and gives a refusal
 * or nothing; `answer` then parses a POST body, finds the route and runs it through `call`, which
 * maps what the route throws to a status. `answer` repeats none of the checks of `screen`, so
 * `screen` has to come first. Refusals carry their own sentence to the client, while the causes of
 * unexpected failures go to the trace log.
 */
#include "backend/shell/request_handler.h"

#include <nlohmann/json.hpp>
#include <typeinfo>

#include "backend/shell/failures.h"
#include "backend/shell/request_gate.h"
#include "backend/store/storage_error.h"

namespace zivo::shell {

// Without a default label, compilers that warn about switches can report a kind that has no case.
// `unacceptable` leaves the switch for the 400 at the end.
int statusFor(RefusalKind kind) {
    switch (kind) {
        case RefusalKind::notFound:
            return 404;
        case RefusalKind::notPermitted:
            return 403;
        case RefusalKind::serviceFailed:
            return 502;
        case RefusalKind::notSaved:
            return 500;
        case RefusalKind::unauthorized:
            return 401;
        case RefusalKind::forbidden:
            return 403;
        case RefusalKind::conflict:
            return 409;
        case RefusalKind::tooManyRequests:
            return 429;
        case RefusalKind::unavailable:
            return 503;
        case RefusalKind::unacceptable:
            break;
    }
    return 400;
}

Handler::Handler(const RouteTable& routes, int port, TraceLog traceLog)
    : routes_(routes), port_(port), traceLog_(std::move(traceLog)) {}

std::optional<Reply> Handler::screen(const RequestHead& head) const {
    // Which Host counts would be a guess.
    if (head.repeatedHost) return Reply::error(400, kInvalidRequest);
    if (auto refusal = checkCaller(head.host, head.origin.has_value(), port_)) {
        return Reply::error(refusal->status, refusal->sentence);
    }
    // Other methods get the same 404 as an unknown path. `answer` relies on this, since it takes
    // whatever is not POST for GET.
    if (head.method != "GET" && head.method != "POST") return Reply::error(404, kNotFound);
    if (head.method == "POST") {
        if (auto refusal = checkPostHeaders(head.contentType, head.contentLength)) {
            return Reply::error(refusal->status, refusal->sentence);
        }
    }
    return std::nullopt;
}

Reply Handler::answer(const RequestHead& head, std::string_view body) const {
    RouteRequest request;
    request.target = head.target;
    const bool isPost = head.method == "POST";
    if (isPost) {
        // The body is parsed before the route is looked up, so a broken body sent to an unknown
        // path gets 400, not 404.
        auto parsed = parsePostBody(body);
        if (auto* refusal = std::get_if<GateRefusal>(&parsed)) {
            return Reply::error(refusal->status, refusal->sentence);
        }
        request.body = std::move(std::get<nlohmann::json>(parsed));
    }
    const RouteHandler* handler =
        routes_.find(isPost ? RouteTable::Method::Post : RouteTable::Method::Get, head.target);
    if (handler == nullptr) return Reply::error(404, kNotFound);
    return call(*handler, request, isPost, head);
}

Reply Handler::call(const RouteHandler& handler, const RouteRequest& request, bool isPost,
                    const RequestHead& head) const {
    std::string failure;
    // Captures by reference, so it writes whatever `failure` holds when it is called, not its
    // empty value here.
    const auto trace = [&] {
        if (traceLog_) traceLog_("request " + head.method + " " + head.target + " failed: " + failure);
    };
    try {
        return handler(request);
    } catch (const Refusal& error) {
        return Reply::error(statusFor(error.kind()), error.what());
    } catch (const InvalidRequest&) {
        // On a GET the same exception is not blamed on the client: it is traced and ends in the
        // bare 500.
        if (isPost) return Reply::error(400, kInvalidRequest);
        failure = "invalid request";
    } catch (const nlohmann::json::exception& error) {
        if (isPost) return Reply::error(400, kInvalidRequest);
        // The message of a JSON error may quote the text it read; only its id
        // is written.
        failure = "JSON error " + std::to_string(error.id);
    } catch (const store::StorageError& error) {
        failure = error.what();
        // A POST traces and returns here, so its line is written once; a GET falls through to the
        // shared trace below.
        if (isPost) {
            // A write that failed: its cause (a full disk, a read-only file)
            // is logged, never what was being written.
            trace();
            return Reply::error(500, kCouldNotSave);
        }
    } catch (const std::exception& error) {
        // The handlers above must stay ahead of this one: JSON exceptions derive from
        // std::exception, and here their full message would be logged.
        failure = std::string(typeid(error).name()) + ": " + error.what();
    } catch (...) {
        failure = "unknown exception";
    }
    trace();
    return Reply::bare(500);
}

}  // namespace zivo::shell
