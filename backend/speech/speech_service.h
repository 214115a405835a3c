#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "backend/speech/live_speech.h"
#include "backend/speech/pcm_sequence.h"
#include "backend/speech/speech_request.h"
#include "backend/upstream/service_address.h"

namespace zivo::speech {

// The speech operations behind the routes and the streamed assistant path:
// whole MP3 files (with timings for the buddy voices), streamed PCM, live
// answers and the warm-up, over one audio cache and the kept-alive client.
// Thread-safe; work that outlives a call (streams, live sentences, the
// warm-up) shares ownership of what it uses, so it may outlive the service.
// Failures throw SpeechError (the service) or store::StorageError (the cache).
class SpeechService {
public:
    struct Options {
        upstream::ServiceAddress address;
        std::function<std::optional<std::string>()> key;  // read afresh for each use
        std::filesystem::path cacheFolder;
        std::function<bool()> aiEnabled = [] { return false; };
    };

    explicit SpeechService(Options options);
    ~SpeechService();
    SpeechService(const SpeechService&) = delete;
    SpeechService& operator=(const SpeechService&) = delete;

    bool hasKey() const;

    // `speech_audio`: the MP3, from the cache or synthesised and cached. The
    // service is asked outside the cache lock; only writes are serialised.
    std::string speechAudio(const SpeechRequest& request);
    // `greeting_audio`.
    std::string greetingAudio(const Voice& voice);
    // `speech_stream`: the PCM as it arrives; cached at a clean end when `cache`.
    std::unique_ptr<PcmSequence> speechStream(const SpeechRequest& request, bool cache = true);
    // `speech_alignment`: the cached timings of a buddy voice's MP3, never synthesised.
    std::optional<nlohmann::json> speechAlignment(const SpeechRequest& request);
    // `prewarm`: whether a warm-up was started or is under way (not for an
    // unknown voice or without a key); one runs at a time.
    bool prewarm(std::string_view voiceKey);
    // The planner's connection warm-up, run by `prewarm` at most once a minute
    // while the AI helpers are on. Set before serving.
    void setPlannerWarm(std::function<void()> warm);

    // A live answer in that voice, registered for `/speech/live`.
    std::shared_ptr<LiveSpeech> startLive(const Voice& voice);
    // The live answer for its one reader; null when unknown, expired or already read.
    std::shared_ptr<LiveSpeech> claimLive(const std::string& id);

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace zivo::speech
