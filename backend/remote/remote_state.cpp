/*
 * Keeps the remote's pairing token, paired phones and jobs in memory. A phone trades the token for
 * a bearer token, proves itself with that on later requests and queues commands; the computer
 * claims a job and completes it, and the phone reads the outcome from its heartbeat. A job moves
 * from queued to processing to done, or ends as failed or cancelled. Nothing here locks or reads a
 * clock: the caller serialises the calls and passes the time in.
 */
#include "backend/remote/remote_state.h"

#include <algorithm>

#include "backend/remote/remote_commands.h"
#include "backend/remote/secure_tokens.h"
#include "backend/shell/failures.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::remote {
namespace {

using shell::Refusal;

constexpr std::size_t kPairTokenBytes = 24;
constexpr std::size_t kBearerTokenBytes = 32;
constexpr std::size_t kIdBytes = 12;
constexpr std::size_t kMaxNameChars = 60;
constexpr std::size_t kMaxCommandChars = 1000;
constexpr std::size_t kMaxMessageChars = 600;
constexpr std::size_t kHeartbeatJobs = 10;
constexpr const char* kBearer = "Bearer ";

// Both states hold a waiting place; done, failed and cancelled jobs stay in the list only to be
// reported.
bool active(const Job& job) {
    return job.state == "queued" || job.state == "processing";
}

std::string trimmedText(const nlohmann::json& value) {
    return value.is_string() ? text::strip(value.get<std::string>()) : std::string();
}

}  // namespace

// A new token replaces the previous one, so only the latest link can pair.
std::string RemoteState::newPairingToken(double now) {
    pairToken_ = randomUrlToken(kPairTokenBytes);
    pairUntil_ = now + kPairingSeconds;
    return *pairToken_;
}

nlohmann::json RemoteState::pair(const nlohmann::json& body, double now) {
    const nlohmann::json token = body.value("token", nlohmann::json());
    // The order matters: the type is checked before the text is read, and pairToken_ before it is
    // dereferenced. A token is still good at exactly pairUntil_.
    if (!token.is_string() || !pairToken_ || now > pairUntil_ || !sameSecret(token.get<std::string>(), *pairToken_)) {
        throw Refusal::forbidden("Pairing link expired or already used. Generate a new QR code on your computer.");
    }
    if (peers_.size() >= kMaxPeers) {
        throw Refusal::conflict("Eight Wi-Fi remotes are already paired. Remove one on your computer.");
    }
    // A missing name becomes "My phone", but a name given as null or a number is refused below.
    const nlohmann::json given = body.value("name", nlohmann::json("My phone"));
    const std::string name = trimmedText(given);
    if (!given.is_string() || name.empty() || text::length(name) > kMaxNameChars) {
        throw Refusal::unacceptable("Use a device name of 1\u201360 characters.");
    }
    const std::string bearer = randomUrlToken(kBearerTokenBytes);
    // Only the hash of the bearer token is kept; the plain token exists in the answer alone and
    // cannot be shown again.
    peers_.push_back(Peer{randomHexId(kIdBytes), name, sha256Hex(bearer), now});
    // The token is used up only once the peer is added, so a phone refused for its name can retry
    // with the same link.
    pairToken_.reset();
    return {{"token", bearer}, {"name", name}};
}

std::string RemoteState::authenticate(const std::optional<std::string>& authorization, double now) {
    if (!authorization || authorization->rfind(kBearer, 0) != 0) {
        throw Refusal::unauthorized("Pair this phone with Zivo first.");
    }
    // The prefix is 7 characters long, so "Bearer abc" hashes "abc", the same form pair() stored.
    const std::string hash = sha256Hex(std::string_view(*authorization).substr(std::string_view(kBearer).size()));
    Peer* found = nullptr;
    // Every peer is compared, so the time taken does not tell which one matched.
    for (auto& peer : peers_) {
        if (sameSecret(hash, peer.tokenHash)) found = &peer;
    }
    if (!found) throw Refusal::unauthorized("Connection ended. Scan a new QR code on your computer.");
    // Any authenticated request counts as a sign of life, and this is what keeps prune() from
    // forgetting the phone.
    found->lastSeen = now;
    return found->id;
}

nlohmann::json RemoteState::heartbeat(const std::string& peerId) const {
    std::vector<const Job*> mine;
    for (const auto& job : jobs_) {
        if (job.peerId == peerId) mine.push_back(&job);
    }
    // Jobs are appended, so the newest are last: with 14 of them the first 4 are dropped and the
    // latest 10 stay, oldest first.
    if (mine.size() > kHeartbeatJobs) mine.erase(mine.begin(), mine.end() - kHeartbeatJobs);
    nlohmann::json jobs = nlohmann::json::array();
    for (const Job* job : mine) jobs.push_back({{"id", job->id}, {"state", job->state}, {"message", job->message}});
    const auto peer = std::find_if(peers_.begin(), peers_.end(), [&](const Peer& p) { return p.id == peerId; });
    return {{"name", peer == peers_.end() ? std::string() : peer->name}, {"jobs", jobs}};
}

nlohmann::json RemoteState::command(const std::string& peerId, const nlohmann::json& body, double now) {
    const nlohmann::json given = body.value("text", nlohmann::json());
    const std::string text = trimmedText(given);
    if (!given.is_string() || text.empty() || text::length(text) > kMaxCommandChars) {
        throw Refusal::unacceptable("Use a command of 1\u20131000 characters.");
    }
    const auto action = allowedRemoteAction(text);
    if (!action) {
        throw Refusal::unacceptable(
            "This remote supports opening apps and searching Google. Your notes are not shared.");
    }
    // Each paired phone gets its share of the waiting places, so one phone
    // cannot fill them for the others.
    const long share =
        static_cast<long>(std::max<std::size_t>(1, kMaxActiveJobs / std::max<std::size_t>(1, peers_.size())));
    const long mine =
        std::count_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return active(j) && j.peerId == peerId; });
    // The total is checked as well as the share, because shares shrink when a phone pairs: one
    // that filled every place while alone still holds them when a second arrives.
    if (std::count_if(jobs_.begin(), jobs_.end(), active) >= static_cast<long>(kMaxActiveJobs) || mine >= share) {
        throw Refusal::tooManyRequests("The computer has too many requests waiting. Try again shortly.");
    }
    // The name is copied into the job, so it is still known after the phone has been removed.
    const auto peer = std::find_if(peers_.begin(), peers_.end(), [&](const Peer& p) { return p.id == peerId; });
    Job job{randomHexId(kIdBytes),
            peerId,
            peer == peers_.end() ? std::string() : peer->name,
            action->toJson(),
            "queued",
            "Waiting for Zivo on your computer\u2026",
            now};
    jobs_.push_back(job);
    return {{"job_id", job.id}};
}

void RemoteState::prune(double now) {
    std::vector<std::string> silent;
    for (const auto& peer : peers_) {
        if (now - peer.lastSeen > kForgetSeconds) silent.push_back(peer.id);
    }
    // The ids are collected first because disconnect() erases from peers_, which must not happen
    // while looping over it. Running this before the time-out below marks a silent phone's queued
    // jobs as cancelled, not failed.
    for (const auto& id : silent) disconnect(id, "Remote session expired.");
    for (auto& job : jobs_) {
        // Age counts from when the job was queued, not from when it was claimed, so time spent
        // waiting uses up the same allowance.
        if (active(job) && now - job.created > kJobSeconds) {
            job.state = "failed";
            job.message = "The computer did not confirm this request. Check it before repeating.";
        }
    }
    if (jobs_.size() > kMaxJobs) jobs_.erase(jobs_.begin(), jobs_.end() - kMaxJobs);
}

nlohmann::json RemoteState::claim() {
    // The first queued job is the oldest, so jobs are handed out in order of arrival. Marking it
    // as processing before returning keeps the next call from handing it out again.
    for (auto& job : jobs_) {
        if (job.state != "queued") continue;
        job.state = "processing";
        return {{"id", job.id}, {"name", job.name}, {"action", job.action}};
    }
    return nullptr;
}

void RemoteState::complete(const std::string& jobId, const nlohmann::json& message) {
    for (auto& job : jobs_) {
        // Only a claimed job can be completed. A late result for a job that prune() already
        // failed, a repeated result or an unknown id changes nothing.
        if (job.id != jobId || job.state != "processing") continue;
        const std::string text = message.is_string() ? message.get<std::string>()
                                 : message.is_null() ? std::string()
                                                     : message.dump();
        job.state = "done";
        job.message = text::cut(text, kMaxMessageChars);
    }
}

void RemoteState::disconnect(const std::string& peerId, const char* why) {
    peers_.erase(std::remove_if(peers_.begin(), peers_.end(), [&](const Peer& p) { return p.id == peerId; }),
                 peers_.end());
    for (auto& job : jobs_) {
        // A job being processed is left alone, since the computer already has it; it can still be
        // completed or time out. An unknown peerId matches nothing and is no error.
        if (job.peerId == peerId && job.state == "queued") {
            job.state = "cancelled";
            job.message = why;
        }
    }
}

// Jobs being processed are not counted as pending. This call does not prune, so the caller does
// that first to keep expired phones out of the list.
nlohmann::json RemoteState::state(bool serverRunning, double now) const {
    nlohmann::json peers = nlohmann::json::array();
    for (const auto& peer : peers_) {
        peers.push_back({{"id", peer.id}, {"name", peer.name}, {"online", now - peer.lastSeen <= kOnlineSeconds}});
    }
    const auto queued = std::count_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.state == "queued"; });
    return {{"wifi_enabled", serverRunning}, {"pending_commands", queued}, {"peers", peers}};
}

void RemoteState::clear() {
    // pairUntil_ can keep its old value, because pair() refuses whenever there is no token.
    pairToken_.reset();
    peers_.clear();
    jobs_.clear();
}

}  // namespace zivo::remote
