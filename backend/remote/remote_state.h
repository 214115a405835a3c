#pragma once
// The phone remote's bookkeeping: the waiting pairing token, the paired phones
// and their commands. Pure decision logic over an injected wall-clock time
// (epoch seconds); the caller holds the lock and owns the server.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zivo::remote {

inline constexpr double kPairingSeconds = 180;
inline constexpr std::size_t kMaxPeers = 8;
inline constexpr std::size_t kMaxActiveJobs = 10;
inline constexpr std::size_t kMaxJobs = 100;
inline constexpr double kOnlineSeconds = 15;
inline constexpr double kForgetSeconds = 900;
inline constexpr double kJobSeconds = 30;

struct Peer {
    std::string id;
    std::string name;
    std::string tokenHash;  // SHA-256 of the bearer token; the token itself is never kept
    double lastSeen = 0;
};

struct Job {
    std::string id;
    std::string peerId;
    std::string name;
    nlohmann::json action;
    std::string state;  // queued, processing, done, failed, cancelled
    std::string message;
    double created = 0;
};

class RemoteState {
public:
    // A new pairing token valid for 180 seconds; the previous one stops working.
    std::string newPairingToken(double now);

    // The remote's own requests (after pruning). Failures throw shell::Refusal
    // of the kind the Part's status calls for.
    nlohmann::json pair(const nlohmann::json& body, double now);
    // The phone behind `authorization` ("Bearer " + token); its last_seen becomes now.
    std::string authenticate(const std::optional<std::string>& authorization, double now);
    nlohmann::json heartbeat(const std::string& peerId) const;
    nlohmann::json command(const std::string& peerId, const nlohmann::json& body, double now);

    // Forgets silent phones, fails stale jobs and keeps the newest 100 jobs.
    void prune(double now);
    // The oldest queued job, now processing, as {id, name, action}; or null.
    nlohmann::json claim();
    // A processing job becomes done with the message; anything else is ignored.
    void complete(const std::string& jobId, const nlohmann::json& message);
    // Removes the phone; its queued jobs are cancelled.
    void disconnect(const std::string& peerId, const char* why = "Remote disconnected.");
    // {wifi_enabled, pending_commands, peers: [{id, name, online}]}.
    nlohmann::json state(bool serverRunning, double now) const;
    // Forgets every phone, job and the pairing token.
    void clear();

    const std::vector<Peer>& peers() const { return peers_; }
    const std::vector<Job>& jobs() const { return jobs_; }

private:
    std::optional<std::string> pairToken_;
    double pairUntil_ = 0;
    std::vector<Peer> peers_;
    std::vector<Job> jobs_;
};

}  // namespace zivo::remote
