/*
 * Answers speech requests from the audio cache, falls back to the voice service, and warms
 * connections and common replies ahead. speechAudio returns a whole MP3 and stores it, while PCM
 * goes through streamInto, piece by piece, for streams, live sentences and the warm-up. The state
 * sits in a Core that such work shares, so it can outlast the SpeechService. warmLock guards the
 * warm-up state and the cache's lock its writes; neither is held while the service is asked.
 */
#include "backend/speech/speech_service.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "backend/speech/alignment.h"
#include "backend/speech/audio_cache.h"
#include "backend/speech/cache_names.h"
#include "backend/speech/live_speech_table.h"
#include "backend/speech/replies.h"
#include "backend/speech/speech_error.h"
#include "backend/speech/threaded_pcm.h"
#include "backend/speech/voice_client.h"
#include "backend/speech/whole_samples.h"
#include "backend/store/storage_error.h"
#include "backend/text/json.h"

namespace zivo::speech {

using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kPlannerWarmEvery = std::chrono::seconds(60);
// A connection used this recently is still open (the client keeps idle ones
// for 50 seconds), so warming it again would gain nothing.
constexpr auto kStillWarm = std::chrono::seconds(45);
// Far beyond any sentence's audio; a stream that runs on past it is still
// played, but not kept.
constexpr std::size_t kLargestCachedPcm = 4 * 1024 * 1024;

}  // namespace

struct SpeechService::Core {
    Core(Options options)
        : client(options.address, options.key, std::make_shared<upstream::UpstreamClient>()),
          cache(options.cacheFolder),
          aiEnabled(std::move(options.aiEnabled)) {}

    VoiceClient client;
    AudioCache cache;
    LiveSpeechTable live;
    std::function<bool()> aiEnabled;

    std::mutex warmLock;  // the warm-up state below
    std::set<std::string> warmedVoices;
    std::optional<Clock::time_point> plannerWarmed;
    std::optional<Clock::time_point> serviceUsed;
    std::function<void()> plannerWarm;
    std::atomic<bool> warming = false;  // one warm-up at a time

    void markServiceUsed() {
        std::lock_guard lock(warmLock);
        serviceUsed = Clock::now();
    }

    // The PCM of a request into `emit`: from the cache when there, else from
    // the service, cached at a clean end when `store`.
    void streamInto(const SpeechRequest& request, bool store, const std::function<bool(std::string_view)>& emit) {
        const nlohmann::json payload = speechPayload(request, kStreamModel);
        const std::string name = pcmCacheName(request.voice.stockId, payload);
        if (auto cached = cache.read(name)) {
            auto slices = slicedPcm(std::move(*cached));
            while (auto slice = slices->next()) {
                if (!emit(*slice)) return;
            }
            return;
        }
        // PcmSequence promises whole 16-bit samples, so pieces pass through WholeSamples before
        // they are emitted or stored.
        WholeSamples samples;
        std::string audio;
        const bool finished = client.streamPcm(request.voice, payload, [&](std::string_view piece) {
            return samples.push(piece, [&](std::string_view chunk) {
                // `audio` stays within the limit while storing, so the subtraction cannot wrap.
                // With 4194000 of 4194304 bytes kept, 304 are left, and a chunk of 400 ends the
                // storing but is still emitted.
                if (store && chunk.size() > kLargestCachedPcm - audio.size()) {
                    store = false;
                    // Swapping with an empty string gives the memory back, where clear() may keep
                    // the capacity.
                    std::string().swap(audio);
                }
                if (store) audio.append(chunk);
                return emit(chunk);
            });
        });
        markServiceUsed();
        // A stream that stopped early must not be stored, or later requests would play the cut-off
        // audio from the cache.
        if (!finished || !store || audio.empty()) return;
        std::lock_guard lock(cache.lock());
        cache.write(name, audio);
    }

    // Warms the connection, then the planner, then the common replies. What to do is decided under
    // warmLock, but the slow calls run outside it: markServiceUsed takes the same mutex, which is
    // not recursive, so calling it with the lock held would deadlock.
    void warmUp(const Voice& voice) {
        bool warmService = false;
        bool warmPlanner = false;
        std::function<void()> planner;
        {
            std::lock_guard lock(warmLock);
            const auto now = Clock::now();
            // Use 30 seconds ago skips the connection warm-up; use 50 seconds ago, or none yet,
            // asks for it.
            warmService = !serviceUsed || now - *serviceUsed >= kStillWarm;
            if (plannerWarm && aiEnabled() && (!plannerWarmed || now - *plannerWarmed >= kPlannerWarmEvery)) {
                warmPlanner = true;
                // Set before the planner runs and kept if it throws, so a failing planner is tried
                // again after 60 seconds, not on the next warm-up.
                plannerWarmed = now;
                // Copied so that it can be called without the lock while setPlannerWarm replaces
                // the original.
                planner = plannerWarm;
            }
        }
        if (warmService && client.warm()) markServiceUsed();
        if (warmPlanner) {
            try {
                planner();
            } catch (const std::exception&) {
                // Warming only saves time later; a failure costs nothing now.
            }
        }
        {
            std::lock_guard lock(warmLock);
            // insert reports false for a voice already in the set, whose replies then need no
            // second round. The entry goes in before the work and is taken out again if that
            // throws.
            if (!warmedVoices.insert(std::string(voice.key)).second) return;
        }
        try {
            for (const std::string& reply : commonReplies()) {
                // The audio itself is discarded; the call is made for its cache write. After a
                // failed round, replies already stored are read from the cache and not synthesised
                // again.
                streamInto(SpeechRequest{voice, reply}, true, [](std::string_view) { return true; });
            }
        } catch (const std::exception&) {
            // A later warm-up tries this voice again.
            std::lock_guard lock(warmLock);
            warmedVoices.erase(std::string(voice.key));
        }
    }
};

SpeechService::SpeechService(Options options) : core_(std::make_shared<Core>(std::move(options))) {}

SpeechService::~SpeechService() = default;

bool SpeechService::hasKey() const {
    return core_->client.hasKey();
}

std::string SpeechService::speechAudio(const SpeechRequest& request) {
    const nlohmann::json payload = speechPayload(request, kFileModel);
    const std::string name = mp3CacheName(request.voice.stockId, payload);
    // The service is asked outside the cache lock, so one slow answer never
    // holds up another spoken reply; only the write is serialised.
    if (auto cached = core_->cache.read(name)) return *cached;
    if (!request.voice.buddy) {
        std::string audio = core_->client.mp3(request.voice, payload);
        core_->markServiceUsed();
        std::lock_guard lock(core_->cache.lock());
        core_->cache.write(name, audio);
        return audio;
    }
    TimedMp3 timed = core_->client.mp3WithTimings(request.voice, payload);
    core_->markServiceUsed();
    std::lock_guard lock(core_->cache.lock());
    // Timings are stored under a name derived from the audio's name, which speechAlignment
    // rebuilds from the same voice and text.
    if (timed.alignment) {
        core_->cache.write(name, timed.audio, timingsName(name), text::dumpJson(*timed.alignment));
    } else {
        core_->cache.write(name, timed.audio);
    }
    return timed.audio;
}

std::string SpeechService::greetingAudio(const Voice& voice) {
    return speechAudio(SpeechRequest{voice, kGreeting});
}

std::unique_ptr<PcmSequence> SpeechService::speechStream(const SpeechRequest& request, bool cache) {
    // A hit is sliced straight from memory, without threadedPcm. After a miss streamInto looks
    // once more, so it also finds audio stored in the meantime.
    if (auto cached = core_->cache.read(pcmCacheName(request.voice.stockId, speechPayload(request, kStreamModel)))) {
        return slicedPcm(std::move(*cached));
    }
    // The producer holds its own Core and request, so neither the service object nor the caller's
    // request has to stay alive. A false `cache` stops the storing, not the reading of cached
    // audio.
    return threadedPcm([core = core_, request, cache](const auto& emit) { core->streamInto(request, cache, emit); });
}

// Timings are optional: a voice that is not a buddy, a missing or unreadable side file and a
// storage failure all give nothing.
std::optional<nlohmann::json> SpeechService::speechAlignment(const SpeechRequest& request) {
    if (!request.voice.buddy) return std::nullopt;
    const std::string name = mp3CacheName(request.voice.stockId, speechPayload(request, kFileModel));
    try {
        const auto side = core_->cache.read(timingsName(name));
        if (!side) return std::nullopt;
        const auto parsed = text::parseJson(*side);
        return parsed ? cleanAlignment(*parsed) : std::nullopt;
    } catch (const store::StorageError&) {
        return std::nullopt;
    }
}

bool SpeechService::prewarm(std::string_view voiceKey) {
    const auto voice = voiceFor(voiceKey);
    if (!voice || !hasKey()) return false;
    // A warm-up under way already does what another would.
    if (core_->warming.exchange(true)) return true;
    // `exchange` sets the flag and returns its old value in one step, so of two simultaneous calls
    // one starts a thread. The thread is detached and owns what it uses; an exception leaving it
    // would end the program, hence the catch.
    std::thread([core = core_, voice = *voice] {
        try {
            core->warmUp(voice);
        } catch (const std::exception&) {
            // Warming only saves time later.
        }
        // Cleared after the catch, so a failed warm-up does not block later ones.
        core->warming = false;
    }).detach();
    return true;
}

void SpeechService::setPlannerWarm(std::function<void()> warm) {
    // Takes effect at the next warm-up; an empty function turns the planner step off.
    std::lock_guard lock(core_->warmLock);
    core_->plannerWarm = std::move(warm);
}

std::shared_ptr<LiveSpeech> SpeechService::startLive(const Voice& voice) {
    auto synthesise = [core = core_, voice](const std::string& text, const auto& emit) {
        const auto request = speechRequest(voice.key, text);
        // Returning without emitting makes the sentence silent, for instance when it is blank or
        // over 600 characters.
        if (!request) return;
        // Live sentences are not stored, but a common reply such as "Done." can still come from
        // the cache, which streamInto reads first.
        core->streamInto(*request, false, emit);
    };
    // Stamped with the table's clock, because the table later subtracts this time from that clock
    // to find expired answers.
    auto answer = std::make_shared<LiveSpeech>(std::string(voice.key), std::move(synthesise), core_->live.now());
    core_->live.add(answer);
    return answer;
}

std::shared_ptr<LiveSpeech> SpeechService::claimLive(const std::string& id) {
    return core_->live.claim(id);
}

}  // namespace zivo::speech
