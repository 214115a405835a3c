#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "backend/speech/live_budget.h"
#include "backend/speech/pcm_sequence.h"

namespace zivo::speech {

// An answer spoken sentence by sentence while the model still writes it.
// `feed` takes the answer's text as it comes, `close` ends it, and `audio`
// gives its PCM in speaking order while later sentences are still being
// synthesised (at most two of them at once). A sentence whose synthesis fails
// is silent; the others still play.
class LiveSpeech {
public:
    using Clock = std::chrono::steady_clock;
    // Synthesises one piece of text into `emit`; stops when `emit` answers false.
    using Synthesise =
        std::function<void(const std::string& text, const std::function<bool(std::string_view chunk)>& emit)>;

    static constexpr std::size_t kSlots = 2;
    static constexpr std::chrono::seconds kDefaultWait{30};

    LiveSpeech(std::string voice, Synthesise synthesise, Clock::time_point created = Clock::now());
    ~LiveSpeech();
    LiveSpeech(const LiveSpeech&) = delete;
    LiveSpeech& operator=(const LiveSpeech&) = delete;

    const std::string& id() const { return id_; }
    const std::string& voice() const { return voice_; }
    Clock::time_point created() const { return created_; }

    // Ignored once closed.
    void feed(std::string_view delta);
    // Speaks what is left of the text as a last sentence and ends the answer.
    void close();
    // The answer's audio. A wait longer than `wait` for the next sentence or
    // chunk ends it. Dropping the sequence stops the syntheses.
    std::unique_ptr<PcmSequence> audio(std::chrono::milliseconds wait = kDefaultWait);

    struct Shared;

private:
    void say(std::string_view sentence);

    std::string id_;
    std::string voice_;
    Synthesise synthesise_;
    Clock::time_point created_;
    std::mutex textLock_;  // buffer, budget and closed: feed and close may come from different threads
    std::string buffer_;
    LiveBudget budget_;
    bool closed_ = false;
    std::shared_ptr<Shared> shared_;
};

// A random 16-character URL-safe token.
std::string liveSpeechId();

}  // namespace zivo::speech
