#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "backend/speech/voices.h"
#include "backend/upstream/service_address.h"
#include "backend/upstream/upstream_client.h"

namespace zivo::speech {

inline constexpr const char* kServiceBase = "https://api.elevenlabs.io";
inline constexpr const char* kServiceSwitch = "ZIVO_TEST_ELEVENLABS_BASE";

struct TimedMp3 {
    std::string audio;
    std::optional<nlohmann::json> alignment;  // cleaned; nothing when missing or bad
};

// The three requests this backend makes of the voice service, over the
// shared kept-alive client. Failures throw SpeechError with their sentence.
// The key is read afresh for every request and sent only in its header.
class VoiceClient {
public:
    using KeySource = std::function<std::optional<std::string>()>;
    // Receives PCM as the service sends it; false stops the stream.
    using PieceSink = std::function<bool(std::string_view piece)>;

    VoiceClient(upstream::ServiceAddress address, KeySource key, std::shared_ptr<upstream::UpstreamClient> client);

    bool hasKey() const;
    // The plain MP3 of a reply voice.
    std::string mp3(const Voice& voice, const nlohmann::json& payload);
    // The MP3 of a buddy voice with its character timings.
    TimedMp3 mp3WithTimings(const Voice& voice, const nlohmann::json& payload);
    // Streams PCM into `sink`. A failure before the first piece throws; one
    // after it ends the stream quietly and answers false, as does a stop by
    // the sink. True only when the service finished the stream.
    bool streamPcm(const Voice& voice, const nlohmann::json& payload, const PieceSink& sink);
    // Opens a connection to the service ahead of use (no key is sent).
    // Answers whether the service could be reached.
    bool warm();

private:
    upstream::Request request(const std::string& path, const char* accept, const nlohmann::json& payload) const;
    std::string wholeBody(const upstream::Request& request, bool audioType);

    upstream::ServiceAddress address_;
    KeySource key_;
    std::shared_ptr<upstream::UpstreamClient> client_;
};

}  // namespace zivo::speech
