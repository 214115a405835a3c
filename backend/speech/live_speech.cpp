/*
 * Turns an answer that arrives as text fragments into audio that can be read while it is still
 * being made. feed() and close() cut the text into sentences, and say() queues a part for each
 * admitted one and starts a thread that fills it. LiveAudio reads the parts in queue order,
 * whichever is finished first. The threads, the reader and LiveSpeech meet only in Shared, under
 * its mutex and condition variable, and each holds it by shared_ptr, so none depends on another's
 * lifetime.
 */
#include "backend/speech/live_speech.h"

#include <openssl/rand.h>

#include <condition_variable>
#include <deque>
#include <stdexcept>
#include <thread>
#include <vector>

#include "backend/speech/sentences.h"

namespace zivo::speech {

// One sentence's audio as it is synthesised.
struct SentenceAudio {
    std::deque<std::string> chunks;
    // Set on failure as well as success, so the reader moves on from a sentence that gave no
    // audio.
    bool ended = false;
};

// What the synthesis threads and the reader share; it outlives the answer
// while a thread still runs.
struct LiveSpeech::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::shared_ptr<SentenceAudio>> parts;
    // No further part will be added; those already queued can still be filling.
    bool partsEnded = false;
    std::size_t busySlots = 0;
    bool stopped = false;  // the reader went away or the answer was dropped
};

namespace {

class LiveAudio : public PcmSequence {
public:
    LiveAudio(std::shared_ptr<LiveSpeech::Shared> shared, std::chrono::milliseconds wait)
        : shared_(std::move(shared)), wait_(wait) {}
    ~LiveAudio() override {
        // Tells running threads to stop at their next chunk and wakes those waiting for a slot.
        std::lock_guard lock(shared_->mutex);
        shared_->stopped = true;
        shared_->changed.notify_all();
    }

    std::optional<std::string> next() override {
        std::unique_lock lock(shared_->mutex);
        auto& s = *shared_;
        while (true) {
            // Gives up after wait_ without a new part, so the caller sees a timeout and the real
            // end alike, as nullopt.
            if (!s.changed.wait_for(lock, wait_, [&] { return s.parts.size() > index_ || s.partsEnded; })) {
                return std::nullopt;
            }
            if (index_ >= s.parts.size()) return std::nullopt;
            SentenceAudio& part = *s.parts[index_];
            // The reference stays valid when parts grows while this waits, because the vector
            // moves only the pointers.
            if (!s.changed.wait_for(lock, wait_, [&] { return !part.chunks.empty() || part.ended; })) {
                return std::nullopt;
            }
            if (!part.chunks.empty()) {
                std::string chunk = std::move(part.chunks.front());
                part.chunks.pop_front();
                return chunk;
            }
            // Reached only when the part is both ended and drained, so no chunk is skipped.
            ++index_;
        }
    }

private:
    std::shared_ptr<LiveSpeech::Shared> shared_;
    std::chrono::milliseconds wait_;
    std::size_t index_ = 0;
};

}  // namespace

std::string liveSpeechId() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no secure random bytes");
    std::string id;
    // The alphabet has 64 characters and 256 is a multiple of 64, so each is equally likely; byte
    // 200 gives index 8, "I".
    for (const unsigned char byte : bytes) id += kAlphabet[byte & 63];
    return id;
}

LiveSpeech::LiveSpeech(std::string voice, Synthesise synthesise, Clock::time_point created)
    : id_(liveSpeechId()),
      voice_(std::move(voice)),
      synthesise_(std::move(synthesise)),
      created_(created),
      shared_(std::make_shared<Shared>()) {}

LiveSpeech::~LiveSpeech() {
    // A reader may still be playing what was said; it only learns that no
    // further sentence will come.
    std::lock_guard lock(shared_->mutex);
    shared_->partsEnded = true;
    shared_->changed.notify_all();
}

void LiveSpeech::feed(std::string_view delta) {
    std::lock_guard lock(textLock_);
    if (closed_) return;
    buffer_.append(delta);
    SentenceSplit split = sentences(buffer_, budget_.started());
    // The unfinished tail waits here for the next fragment, or for close() to speak it.
    buffer_ = std::move(split.rest);
    for (const auto& sentence : split.sentences) say(sentence);
}

void LiveSpeech::close() {
    std::lock_guard lock(textLock_);
    if (closed_) return;
    say(buffer_);
    buffer_.clear();
    closed_ = true;
    // Taken while textLock_ is held; keep this order everywhere, since the reverse could deadlock.
    std::lock_guard partsLock(shared_->mutex);
    shared_->partsEnded = true;
    shared_->changed.notify_all();
}

void LiveSpeech::say(std::string_view sentence) {
    const auto piece = budget_.admit(sentence);
    if (!piece) return;
    auto part = std::make_shared<SentenceAudio>();
    {
        std::lock_guard lock(shared_->mutex);
        // Queued before its thread starts, so the playing order is the order of the sentences.
        shared_->parts.push_back(part);
        shared_->changed.notify_all();
    }
    // The detached thread captures copies and not `this`, because it can outlive the LiveSpeech.
    std::thread([shared = shared_, part, synthesise = synthesise_, text = *piece] {
        {
            std::unique_lock lock(shared->mutex);
            // After a stop the waiting threads pass even when all slots are taken; they then skip
            // synthesis and only tidy up.
            shared->changed.wait(lock, [&] { return shared->busySlots < kSlots || shared->stopped; });
            ++shared->busySlots;
        }
        // Returning false tells the synthesiser that nobody wants more audio. The lock is held
        // only while a chunk is added, so sentences can be synthesised side by side.
        const auto emit = [&](std::string_view chunk) {
            std::lock_guard lock(shared->mutex);
            if (shared->stopped) return false;
            if (!chunk.empty()) part->chunks.emplace_back(chunk);
            shared->changed.notify_all();
            return true;
        };
        try {
            bool stopped = false;
            {
                std::lock_guard lock(shared->mutex);
                stopped = shared->stopped;
            }
            if (!stopped) synthesise(text, emit);
        } catch (const std::exception&) {
            // A failed sentence stays silent; the rest of the answer still plays.
        }
        // Runs after a caught failure too; otherwise the slot would stay taken and the reader
        // would wait on this part until its timeout.
        std::lock_guard lock(shared->mutex);
        --shared->busySlots;
        part->ended = true;
        shared->changed.notify_all();
    }).detach();
}

std::unique_ptr<PcmSequence> LiveSpeech::audio(std::chrono::milliseconds wait) {
    return std::make_unique<LiveAudio>(shared_, wait);
}

}  // namespace zivo::speech
