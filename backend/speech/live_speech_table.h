#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "backend/speech/live_speech.h"

namespace zivo::speech {

// The live answers that `/speech/live` can find, by id. An answer leaves the
// table when its reader claims it (so a second reader can never interleave
// with the first), or when it is older than 120 seconds as another is added.
class LiveSpeechTable {
public:
    using Clock = LiveSpeech::Clock;
    static constexpr std::chrono::seconds kExpiry{120};

    explicit LiveSpeechTable(std::function<Clock::time_point()> now = Clock::now);

    void add(std::shared_ptr<LiveSpeech> answer);
    // The answer for its one reader, or null when unknown, expired or taken.
    std::shared_ptr<LiveSpeech> claim(const std::string& id);
    Clock::time_point now() const { return now_(); }

private:
    std::function<Clock::time_point()> now_;
    std::mutex lock_;
    std::map<std::string, std::shared_ptr<LiveSpeech>> answers_;
};

}  // namespace zivo::speech
