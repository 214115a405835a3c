/*
 * Serves three text-to-speech routes and the root path over HTTP, each tied to a Kind. Every
 * routed request is logged under the lock and then answered by the callback set for its kind, with
 * 404 when none is set. The answer goes out as a chunked body, piece by piece, so a test can pace
 * it, hold it or keep it running.
 */
#include "testing/backend/fake_voice_service.h"

namespace zivo::speech::testing {

FakeVoiceService::FakeVoiceService() {
    const std::string voice = R"(/v1/text-to-speech/([A-Za-z0-9]+))";
    server_.Post(voice + "/stream", [this](const auto& req, auto& res) { handle(Kind::pcm, req, res); });
    server_.Post(voice + "/with-timestamps", [this](const auto& req, auto& res) { handle(Kind::timed, req, res); });
    server_.Post(voice, [this](const auto& req, auto& res) { handle(Kind::mp3, req, res); });
    server_.Get("/", [this](const auto& req, auto& res) { handle(Kind::other, req, res); });
    // Without this, small pieces could be held back and merged by TCP instead of arriving one by
    // one.
    server_.set_tcp_nodelay(true);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeVoiceService::~FakeVoiceService() {
    server_.stop();
    thread_.join();
}

void FakeVoiceService::answer(Kind kind, Answering answering) {
    std::lock_guard lock(lock_);
    answers_[kind] = std::move(answering);
}

std::vector<FakeVoiceService::Seen> FakeVoiceService::seen() const {
    std::lock_guard lock(lock_);
    return seen_;
}

int FakeVoiceService::count(Kind kind) const {
    std::lock_guard lock(lock_);
    int n = 0;
    for (const auto& s : seen_) n += s.kind == kind;
    return n;
}

void FakeVoiceService::handle(Kind kind, const httplib::Request& request, httplib::Response& response) {
    Answering answering;
    const auto payload = nlohmann::json::parse(request.body, nullptr, false);
    {
        std::lock_guard lock(lock_);
        seen_.push_back({kind, request.path, request.get_param_value("output_format"),
                         request.get_header_value("Accept"), request.get_header_value("xi-api-key"), payload});
        // The callback is copied under the lock but called outside it, so it may itself use
        // seen(), count() or answer() without deadlocking.
        if (const auto found = answers_.find(kind); found != answers_.end()) answering = found->second;
    }
    const Answer answer = answering ? answering(payload) : Answer{.status = 404, .pieces = {"{}"}};
    response.status = answer.status;
    response.set_chunked_content_provider(answer.contentType, [answer](size_t offset, httplib::DataSink& sink) {
        (void)offset;
        bool first = true;
        do {
            for (const auto& piece : answer.pieces) {
                std::this_thread::sleep_for(answer.pause);
                // The pause comes before this call, and the flag is cleared for good, so an
                // endless answer calls it in its first round only.
                if (first && answer.beforeFirstPiece) answer.beforeFirstPiece();
                first = false;
                // A failed write means the reader has gone; for an endless answer this is the way
                // out of the loop.
                if (!sink.write(piece.data(), piece.size())) return false;
            }
        } while (answer.endless);
        sink.done();
        return true;
    });
}

std::string timedBody(const std::string& mp3Base64, const nlohmann::json& alignment) {
    nlohmann::json body{{"audio_base64", mp3Base64}};
    // A null alignment leaves the key out of the body.
    if (!alignment.is_null()) body["alignment"] = alignment;
    return body.dump();
}

}  // namespace zivo::speech::testing
