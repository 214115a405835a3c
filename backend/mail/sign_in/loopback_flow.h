#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zivo::shell {
class HttpServer;
class RequestResponder;
}  // namespace zivo::shell

namespace zivo::mail {

// How finishing a sign-in came out, for the page the browser shows.
struct SignInOutcome {
    bool connected = false;
    std::string text;  // the signed-in address, or the failure sentence (may be empty)
};

// The loopback listener that receives one sign-in's redirect: an HTTP server
// on 127.0.0.1 at a port the system chooses, until the redirect with its
// `state` came, it is stopped, or its life is over. Each request must arrive
// whole within 2 s, so a client that trickles its bytes cannot hold the
// listener; requests are answered one at a time. A redirect with another
// `state` is answered with a failure page and never finishes the sign-in.
class LoopbackFlow {
public:
    struct Handlers {
        // The redirect brought a code: finish the sign-in.
        std::function<SignInOutcome(const std::string& code)> onCode;
        // No code came: the user declined, or the listener ended without one.
        std::function<void()> onNoCode;
    };

    // Binds the port. Throws MailError when no port can be had.
    LoopbackFlow(const std::string& redirectHost, std::string state, Handlers handlers,
                 std::chrono::seconds life = std::chrono::seconds(300));
    ~LoopbackFlow();
    LoopbackFlow(const LoopbackFlow&) = delete;
    LoopbackFlow& operator=(const LoopbackFlow&) = delete;

    // "http://" + the redirect host + ":" + the port, without a path.
    const std::string& redirectUri() const { return redirectUri_; }

    // Serves until done, stopped or the life is over, then closes; without a
    // redirect of its own `state` it tells onNoCode. Blocks the calling thread.
    void serve();

    // Ends serving at the next wait.
    void stop();

private:
    class Responder;
    // The page for a request target; none for a request that is no redirect.
    std::optional<std::string> answer(const std::string& target);

    std::unique_ptr<Responder> responder_;
    std::unique_ptr<shell::HttpServer> server_;
    std::string redirectUri_;
    std::string state_;
    Handlers handlers_;
    std::chrono::seconds life_;
    std::mutex handling_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool stopped_ = false;
};

}  // namespace zivo::mail
