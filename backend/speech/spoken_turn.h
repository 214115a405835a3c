#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "backend/speech/live_speech.h"
#include "backend/speech/speech_service.h"

namespace zivo::speech {

// The speech of one streamed assistant turn. A delta may be spoken when the
// request's `speak` is exactly true, its `voice` is a speech voice, a speech
// key is set, and private speech is allowed or the delta is not private. The
// first such delta starts the live answer; it and every later speakable delta
// are fed to it, and `close` speaks what is left when the turn ends.
class SpokenTurn {
public:
    // `service` may be null (no speech in this program): nothing is spoken.
    SpokenTurn(std::shared_ptr<SpeechService> service, const nlohmann::json& request, bool allowPrivateSpeech);

    // The "speech" line ({type, id, private}) when this delta started the
    // live answer; nothing otherwise.
    std::optional<nlohmann::json> feed(std::string_view delta, bool isPrivate);
    void close();
    // The live answer's id once one was started (the result line's `speech_id`).
    std::optional<std::string> speechId() const;

private:
    std::shared_ptr<SpeechService> service_;
    std::optional<Voice> voice_;
    bool allowPrivate_ = false;
    std::shared_ptr<LiveSpeech> live_;
};

}  // namespace zivo::speech
