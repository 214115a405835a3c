/*
 * Runs an HTTP server on its own thread that records GET and POST requests and answers them with
 * JSON chosen by path. A queued one-time answer comes first, then the path's standing answer, else
 * a 404 with an empty object. Test and server threads share the answers and the recorded calls
 * under lock_. A helper builds token-shaped text for such answers.
 */
#include "testing/backend/fake_mail_providers.h"

#include <httplib.h>

namespace zivo::testing {

using nlohmann::json;

FakeMailService::FakeMailService() : server_(std::make_unique<httplib::Server>()) {
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        RecordedMailCall call{
            request.method, request.path, {}, request.get_header_value("Authorization"), request.body};
        for (const auto& [name, value] : request.params) call.params.emplace(name, value);
        FakeAnswer answer{404, json::object()};
        {
            // Recording and choosing share one lock, so two requests at once cannot take the same
            // one-time answer. The call is stored before the response goes out, so a client that
            // has its answer can already find the call.
            std::lock_guard guard(lock_);
            calls_.push_back(call);
            auto& queued = onceAnswers_[request.path];
            if (!queued.empty()) {
                answer = queued.front();
                queued.pop_front();
            } else if (const auto found = answers_.find(request.path); found != answers_.end()) {
                answer = found->second;
            }
        }
        response.status = answer.status;
        // A null body sends the status alone.
        if (!answer.body.is_null()) response.set_content(answer.body.dump(), "application/json");
    };
    server_->Get(".*", handle);
    server_->Post(".*", handle);
    // Binding here, before the thread starts, makes port_ known by the time base() can be called.
    port_ = server_->bind_to_any_port("127.0.0.1");
    // The constructor waits for the server to run, since a stop() that came earlier could miss it
    // and leave join() waiting.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeMailService::~FakeMailService() {
    // Makes listen_after_bind return, without which the join would not end.
    server_->stop();
    thread_.join();
}

std::string FakeMailService::base() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void FakeMailService::answer(const std::string& path, FakeAnswer answer) {
    std::lock_guard guard(lock_);
    answers_[path] = std::move(answer);
}

void FakeMailService::answerOnce(const std::string& path, FakeAnswer answer) {
    std::lock_guard guard(lock_);
    onceAnswers_[path].push_back(std::move(answer));
}

std::vector<RecordedMailCall> FakeMailService::calls() const {
    std::lock_guard guard(lock_);
    return calls_;
}

std::vector<RecordedMailCall> FakeMailService::callsTo(const std::string& path) const {
    std::vector<RecordedMailCall> matching;
    // calls() takes the lock and returns a copy, so moving entries out leaves calls_ as it was.
    for (auto& call : calls()) {
        if (call.path == path) matching.push_back(std::move(call));
    }
    return matching;
}

// Encodes the claims as base64url without padding, the form a JWT payload has, between a fixed
// first and last part. Claims of {} become "e30".
std::string fakeIdToken(const json& claims) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const std::string payload = claims.dump();
    std::string encoded;
    std::size_t i = 0;
    for (; i + 2 < payload.size(); i += 3) {
        const unsigned n = (static_cast<unsigned char>(payload[i]) << 16) |
                           (static_cast<unsigned char>(payload[i + 1]) << 8) |
                           static_cast<unsigned char>(payload[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) encoded += kAlphabet[(n >> shift) & 63];
    }
    // One byte left over gives two characters, two bytes give three.
    if (i < payload.size()) {
        unsigned n = static_cast<unsigned char>(payload[i]) << 16;
        if (i + 1 < payload.size()) n |= static_cast<unsigned char>(payload[i + 1]) << 8;
        encoded += kAlphabet[(n >> 18) & 63];
        encoded += kAlphabet[(n >> 12) & 63];
        if (i + 1 < payload.size()) encoded += kAlphabet[(n >> 6) & 63];
    }
    return "eyJhbGciOiJSUzI1NiJ9." + encoded + ".c2lnbmF0dXJl";
}

}  // namespace zivo::testing
