#include "backend/mail/sign_in/loopback_flow.h"

#include <httplib.h>

#include <atomic>
#include <thread>

#include "backend/mail/message/mail_error.h"
#include "backend/mail/sign_in/sign_in_page.h"

namespace zivo::mail {
namespace {

void showPage(httplib::Response& response, const std::string& page) {
    response.status = 200;
    response.set_content(page, "text/html; charset=utf-8");
}

}  // namespace

LoopbackFlow::LoopbackFlow(const std::string& redirectHost, std::string state, Handlers handlers,
                           std::chrono::seconds life)
    : server_(std::make_unique<httplib::Server>()),
      state_(std::move(state)),
      handlers_(std::move(handlers)),
      life_(life) {
    // One request at a time: a second redirect waits until the first is answered.
    server_->new_task_queue = [] { return new httplib::ThreadPool(1); };
    server_->set_read_timeout(1, 0);
    server_->set_keep_alive_timeout(1);
    server_->Get(".*",
                 [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); });
    const int port = server_->bind_to_any_port("127.0.0.1");
    if (port <= 0) throw MailError("Zivo could not start the sign-in. Try again.");
    redirectUri_ = "http://" + redirectHost + ":" + std::to_string(port);
}

LoopbackFlow::~LoopbackFlow() = default;

void LoopbackFlow::serve() {
    std::atomic<bool> ended = false;
    std::thread listening([this, &ended] {
        server_->listen_after_bind();
        ended = true;
    });
    // A stop before the server runs would be lost and the join below would
    // wait forever; it marks itself running before it accepts anything, and
    // a listener that could not start ends without running.
    while (!server_->is_running() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bool done = false;
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, life_, [this] { return done_ || stopped_; });
        done = done_;
    }
    server_->stop();
    listening.join();
    if (!done) handlers_.onNoCode();
}

void LoopbackFlow::stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}

void LoopbackFlow::handle(const httplib::Request& request, httplib::Response& response) {
    const bool hasCode = request.has_param("code");
    const bool hasError = request.has_param("error");
    {
        std::lock_guard lock(mutex_);
        if (done_ || (!hasCode && !hasError)) {
            response.status = 404;
            return;
        }
    }
    if (request.get_param_value("state") != state_) {
        showPage(response,
                 signInPage("Sign-in failed", "This sign-in link is not from Zivo. Try again from Zivo.", false));
        return;
    }
    if (hasError) {
        handlers_.onNoCode();
        showPage(response, signInPage("Sign-in cancelled", "Zivo is not connected. You can close this tab.", false));
    } else {
        const SignInOutcome outcome = handlers_.onCode(request.get_param_value("code"));
        if (outcome.connected) {
            showPage(response, signInPage("Zivo is connected", "You can close this tab. Zivo is back in front.", true,
                                          outcome.text));
        } else {
            showPage(response,
                     signInPage("Sign-in failed",
                                outcome.text.empty() ? "Zivo could not finish connecting. Try again." : outcome.text,
                                false));
        }
    }
    // The page is written after this returns; stopping the server only
    // closes the listening socket, so the answer still reaches the browser.
    std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
}

}  // namespace zivo::mail
