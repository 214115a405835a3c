/*
 * Settles in the constructor whether the turn can be spoken at all: a service_ left null makes
 * feed return nothing, so live_ stays null and close and speechId have nothing to act on.
 */
#include "backend/speech/spoken_turn.h"

namespace zivo::speech {

SpokenTurn::SpokenTurn(std::shared_ptr<SpeechService> service, const nlohmann::json& request, bool allowPrivateSpeech)
    : allowPrivate_(allowPrivateSpeech) {
    const auto speak = request.find("speak");
    const auto voice = request.find("voice");
    if (!service || speak == request.end() || *speak != true) return;
    if (voice == request.end() || !voice->is_string()) return;
    voice_ = voiceFor(voice->get_ref<const std::string&>());
    if (voice_ && service->hasKey()) service_ = std::move(service);
}

std::optional<nlohmann::json> SpokenTurn::feed(std::string_view delta, bool isPrivate) {
    if (!service_ || (isPrivate && !allowPrivate_)) return std::nullopt;
    if (live_) {
        live_->feed(delta);
        return std::nullopt;
    }
    // voice_ holds a value here, because service_ is set only once voice_ was found. Later deltas
    // take the branch above.
    live_ = service_->startLive(*voice_);
    live_->feed(delta);
    return nlohmann::json{{"type", "speech"}, {"id", live_->id()}, {"private", isPrivate}};
}

void SpokenTurn::close() {
    if (live_) live_->close();
}

std::optional<std::string> SpokenTurn::speechId() const {
    if (!live_) return std::nullopt;
    return live_->id();
}

}  // namespace zivo::speech
