/*
 * Waits on a local port for one browser redirect and turns it into a sign-in outcome and a page.
 * The server passes each request through Responder to answer(), which calls the handlers and then
 * sets done_, waking the thread that waits in serve(). mutex_ guards done_ and stopped_ and is
 * held only briefly; handling_ is held for a whole redirect, so a slow handler does not block
 * stop(). The port is bound in the constructor, so redirectUri() can be used before serve() runs.
 */
#include "backend/mail/sign_in/loopback_flow.h"

#include <map>
#include <thread>

#include "backend/mail/message/mail_error.h"
#include "backend/mail/sign_in/sign_in_page.h"
#include "backend/shell/http_server.h"
#include "backend/shell/request_handler.h"

namespace zivo::mail {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A query component as a form sends it: "+" for a blank, "%XX" for a byte;
// a "%" without two hex digits stays as it is.
std::string decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // "%40" becomes 4 * 16 + 0 = 64, which is "@"; the two digits are then skipped.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The query's parameters; of a repeated name the first counts.
std::map<std::string, std::string> queryOf(const std::string& target) {
    std::map<std::string, std::string> params;
    const auto question = target.find('?');
    if (question == std::string::npos) return params;
    std::string_view rest(target);
    rest.remove_prefix(question + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (pair.empty()) continue;
        const auto equals = pair.find('=');
        // Splitting comes before decoding, so an encoded "&" or "=" stays inside its value:
        // "code=a%26b&state=x" gives code "a&b" and state "x". emplace leaves an existing name
        // alone.
        params.emplace(decoded(pair.substr(0, equals)),
                       equals == std::string_view::npos ? std::string() : decoded(pair.substr(equals + 1)));
    }
    return params;
}

shell::ServerLimits listenerLimits() {
    shell::ServerLimits limits;
    limits.maxConnections = 4;
    limits.requestTime = std::chrono::seconds(2);
    limits.idleTime = std::chrono::seconds(1);
    return limits;
}

}  // namespace

// Connects the server's responder interface to the flow. It holds a plain reference, so the flow
// must outlive it, and through that reference its const answer() still changes the flow's state.
class LoopbackFlow::Responder final : public shell::RequestResponder {
public:
    explicit Responder(LoopbackFlow& flow) : flow_(flow) {}
    std::optional<shell::Reply> screen(const shell::RequestHead& head) const override {
        if (head.method != "GET") return shell::Reply::bare(404);
        return std::nullopt;
    }
    shell::Reply answer(const shell::RequestHead& head, std::string_view) const override {
        std::optional<std::string> page = flow_.answer(head.target);
        if (!page) return shell::Reply::bare(404);
        return shell::Reply::ofBytes("text/html; charset=utf-8", std::move(*page));
    }

private:
    LoopbackFlow& flow_;
};

// responder_ is declared before server_, so it exists when the server takes its reference and is
// destroyed after the server. Responder merely stores the flow here, whose later members are not
// built yet.
LoopbackFlow::LoopbackFlow(const std::string& redirectHost, std::string state, Handlers handlers,
                           std::chrono::seconds life)
    : responder_(std::make_unique<Responder>(*this)),
      server_(std::make_unique<shell::HttpServer>(*responder_, nullptr, nullptr, listenerLimits())),
      state_(std::move(state)),
      handlers_(std::move(handlers)),
      life_(life) {
    // Port 0 lets the system choose; the real number is known only after binding, so the redirect
    // URI is built afterwards.
    if (server_->bind("127.0.0.1", 0) != shell::HttpServer::BindResult::Bound) {
        throw MailError("Zivo could not start the sign-in. Try again.");
    }
    redirectUri_ = "http://" + redirectHost + ":" + std::to_string(server_->port());
}

LoopbackFlow::~LoopbackFlow() = default;

void LoopbackFlow::serve() {
    // A stop before the server serves is kept by the server itself.
    std::thread listening([this] { server_->serve(); });
    bool done = false;
    {
        std::unique_lock lock(mutex_);
        // The condition is tested before waiting, so a stop() that came earlier ends this at once,
        // and a spurious wake-up does not.
        changed_.wait_for(lock, life_, [this] { return done_ || stopped_; });
        done = done_;
    }
    // Answers being written, such as the page of the redirect, still finish.
    server_->stop();
    listening.join();
    if (!done) handlers_.onNoCode();
}

void LoopbackFlow::stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}

std::optional<std::string> LoopbackFlow::answer(const std::string& target) {
    // One redirect at a time: a second waits until the first is answered.
    std::lock_guard handling(handling_);
    const std::map<std::string, std::string> query = queryOf(target);
    const bool hasCode = query.contains("code");
    const bool hasError = query.contains("error");
    {
        std::lock_guard lock(mutex_);
        // A browser's request for an icon has neither parameter and gets a 404. So does a reload
        // after the flow is done, which keeps the code from being handed on twice.
        if (done_ || (!hasCode && !hasError)) return std::nullopt;
    }
    const auto state = query.find("state");
    // done_ stays false on this path, so the listener remains open for the genuine redirect.
    if (state == query.end() || state->second != state_) {
        return signInPage("Sign-in failed", "This sign-in link is not from Zivo. Try again from Zivo.", false);
    }
    std::string page;
    // An error takes precedence: a code in the same redirect is not used.
    if (hasError) {
        handlers_.onNoCode();
        page = signInPage("Sign-in cancelled", "Zivo is not connected. You can close this tab.", false);
    } else {
        const SignInOutcome outcome = handlers_.onCode(query.at("code"));
        page =
            outcome.connected
                ? signInPage("Zivo is connected", "You can close this tab. Zivo is back in front.", true, outcome.text)
                : signInPage("Sign-in failed",
                             outcome.text.empty() ? "Zivo could not finish connecting. Try again." : outcome.text,
                             false);
    }
    std::lock_guard lock(mutex_);
    // Set only after the handler has returned and the page is built, so this redirect does not
    // wake serve() while its code is still being exchanged.
    done_ = true;
    changed_.notify_all();
    return page;
}

}  // namespace zivo::mail
