/*
 * Hands a live answer from the code that starts it to the single reader that collects it.
 */
#include "backend/speech/live_speech_table.h"

namespace zivo::speech {

LiveSpeechTable::LiveSpeechTable(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

void LiveSpeechTable::add(std::shared_ptr<LiveSpeech> answer) {
    const auto now = now_();
    std::lock_guard lock(lock_);
    // Expiry happens just here, during an add; claim does no age check of its own.
    std::erase_if(answers_, [now](const auto& entry) { return now - entry.second->created() > kExpiry; });
    answers_[answer->id()] = std::move(answer);
}

std::shared_ptr<LiveSpeech> LiveSpeechTable::claim(const std::string& id) {
    std::lock_guard lock(lock_);
    const auto found = answers_.find(id);
    if (found == answers_.end()) return nullptr;
    // Taken out under the same lock as the lookup, so two simultaneous claims of one id cannot
    // both get the answer.
    auto answer = std::move(found->second);
    answers_.erase(found);
    return answer;
}

}  // namespace zivo::speech
