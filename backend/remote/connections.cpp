/*
 * Puts one RemoteState and the handle of its server behind a single lock, so calls from the
 * computer's side and from the phone's side see the same state. state(), claim() and remote()
 * prune expired peers and jobs before they answer. startPairing() and stop() take the server
 * handle out under the lock but destroy it after releasing it, because a request thread waiting in
 * remote() needs that lock to finish.
 */
#include "backend/remote/connections.h"

#include "backend/shell/failures.h"

namespace zivo::remote {

Connections::Connections(int port, Clock clock, LanLookup lanLookup, ServerStarter startServer)
    : port_(port), clock_(std::move(clock)), lanLookup_(std::move(lanLookup)), startServer_(std::move(startServer)) {}

Connections::~Connections() {
    stop();
}

nlohmann::json Connections::startPairing() {
    const std::optional<std::string> address = lanLookup_();
    std::unique_ptr<RunningServer> moved;
    {
        std::lock_guard guard(lock_);
        // A server left on an address the computer no longer has cannot be
        // reached; its phones pair again on the new one.
        if (server_ && address_ != address) {
            moved = std::move(server_);
            address_.reset();
            state_.clear();
        }
    }
    moved.reset();

    std::lock_guard guard(lock_);
    nlohmann::json answer = {{"url", nullptr}, {"expires_in", static_cast<int>(kPairingSeconds)}};
    if (!address) {
        answer["status"] = "No LAN address found. Connect your computer to Wi-Fi and try again.";
        return answer;
    }
    if (!server_) {
        // A throw here leaves server_ and address_ empty and makes no new token, so the next call
        // starts over.
        server_ = startServer_(*this, *address, port_);
        address_ = address;
    }
    const std::string token = state_.newPairingToken(clock_());
    // Browsers keep the part after # out of the page request, so the token reaches the server only
    // when it is posted to /pair.
    answer["url"] = "http://" + *address + ":" + std::to_string(port_) + "/#pair=" + token;
    answer["status"] = "Scan on your phone using the same Wi-Fi.";
    return answer;
}

nlohmann::json Connections::state() {
    std::lock_guard guard(lock_);
    const double now = clock_();
    state_.prune(now);
    return state_.state(server_ != nullptr, now);
}

nlohmann::json Connections::claim() {
    std::lock_guard guard(lock_);
    state_.prune(clock_());
    return state_.claim();
}

void Connections::complete(const std::string& jobId, const nlohmann::json& message) {
    std::lock_guard guard(lock_);
    state_.complete(jobId, message);
}

nlohmann::json Connections::disconnect(const std::string& peerId) {
    std::lock_guard guard(lock_);
    state_.disconnect(peerId);
    // state() locks again on the same thread, which works only because lock_ is recursive.
    return state();
}

nlohmann::json Connections::stop() {
    std::unique_ptr<RunningServer> stopping;
    {
        std::lock_guard guard(lock_);
        stopping = std::move(server_);
        address_.reset();
        state_.clear();
    }
    stopping.reset();
    return state();
}

nlohmann::json Connections::remote(const std::string& path, const nlohmann::json& body,
                                   const std::optional<std::string>& authorization) {
    std::lock_guard guard(lock_);
    const double now = clock_();
    // Pruning comes before authentication, so a phone silent for too long is refused instead of
    // being revived by this request.
    state_.prune(now);
    // Pairing is the one path served without a bearer token, since the phone gets its token from
    // it.
    if (path == "/pair") return state_.pair(body, now);
    const std::string peer = state_.authenticate(authorization, now);
    if (path == "/heartbeat") return state_.heartbeat(peer);
    if (path == "/command") return state_.command(peer, body, now);
    if (path == "/disconnect") {
        state_.disconnect(peer);
        return {{"disconnected", true}};
    }
    throw shell::Refusal::notFound();
}

}  // namespace zivo::remote
