#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "backend/shell/failures.h"
#include "backend/shell/reply.h"
#include "backend/shell/route_table.h"

namespace zivo::shell {

// The parts of a request that are known before its body is read.
struct RequestHead {
    std::string method;
    std::string target;  // raw, as on the request line
    std::optional<std::string> host;
    bool repeatedHost = false;            // more than one Host header
    std::optional<std::string> origin{};  // present even when empty
    std::optional<std::string> authorization{};
    std::optional<std::string> contentType;
    std::optional<std::string> contentLength;
};

// The HTTP status of a refusal kind; the one place kinds become numbers.
int statusFor(RefusalKind kind);

// What the HTTP server asks of a request handler: a look at the head before
// the body is read, then the answer.
class RequestResponder {
public:
    virtual ~RequestResponder() = default;
    // A refusal, or none when the request may go on.
    virtual std::optional<Reply> screen(const RequestHead& head) const = 0;
    virtual Reply answer(const RequestHead& head, std::string_view body) const = 0;
    // Headers the server adds to the refusals it makes itself (a request it
    // cannot parse or that breaks its limits, a connection beyond the cap),
    // which never reach `screen` or `answer`.
    virtual HeaderList serverRefusalHeaders() const { return {}; }
};

// `Handler`: the caller check, the POST gate, routing and the failure mapping,
// free of any HTTP library so it can be tested directly.
class Handler : public RequestResponder {
public:
    using TraceLog = std::function<void(const std::string&)>;

    Handler(const RouteTable& routes, int port, TraceLog traceLog);

    // Runs before the body is read: a repeated Host, a foreign caller, a
    // method other than GET or POST, and POST gate steps 1 and 2. Answers the
    // refusal, or none when the request may go on.
    std::optional<Reply> screen(const RequestHead& head) const override;

    // Routes a request that passed `screen` (it is not screened again). Route failures become their
    // sentences: a refusal its own with the status of its kind, a bad field 400 "Invalid request", a
    // store failure 500 "Could not save changes" (on POST); anything else is
    // written to the trace log and answered with a bare 500.
    Reply answer(const RequestHead& head, std::string_view body) const override;

private:
    Reply call(const RouteHandler& handler, const RouteRequest& request, bool isPost, const RequestHead& head) const;

    const RouteTable& routes_;
    int port_;
    TraceLog traceLog_;
};

}  // namespace zivo::shell
