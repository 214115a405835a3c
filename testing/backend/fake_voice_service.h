#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace zivo::speech::testing {

// A stand-in for the hosted voice service on 127.0.0.1, run on threads of
// the test binary. Each kind of request answers what the test set for it.
class FakeVoiceService {
public:
    enum class Kind { mp3, timed, pcm, other };

    struct Answer {
        int status = 200;
        std::string contentType = "audio/mpeg";
        std::vector<std::string> pieces;           // written and flushed one by one
        std::chrono::milliseconds pause{0};        // before each piece
        std::function<void()> beforeFirstPiece{};  // called just before the first piece is written
        bool endless = false;                      // the pieces again and again until the reader goes
    };
    using Answering = std::function<Answer(const nlohmann::json& payload)>;

    struct Seen {
        Kind kind;
        std::string path;
        std::string outputFormat;
        std::string accept;
        std::string key;
        nlohmann::json payload;
    };

    FakeVoiceService();
    ~FakeVoiceService();

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void answer(Kind kind, Answering answering);
    void answer(Kind kind, Answer fixed) {
        answer(kind, [fixed](const nlohmann::json&) { return fixed; });
    }
    std::vector<Seen> seen() const;
    int count(Kind kind) const;

private:
    void handle(Kind kind, const httplib::Request& request, httplib::Response& response);

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex lock_;
    std::map<Kind, Answering> answers_;
    std::vector<Seen> seen_;
};

// A timings answer body: the MP3 as base64 and an alignment (or none).
std::string timedBody(const std::string& mp3Base64, const nlohmann::json& alignment);

}  // namespace zivo::speech::testing
