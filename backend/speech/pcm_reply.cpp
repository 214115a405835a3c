/*
 * Turns a pulled PCM sequence into a streamed HTTP answer in two phases. Opening the audio and
 * taking its first chunk happen before a reply exists, so exceptions there become refusals. The
 * remaining chunks are pulled inside the stream callback, where a broken bound can do no more than
 * cut the stream.
 */
#include "backend/speech/pcm_reply.h"

#include <string>

#include "backend/shell/failures.h"
#include "backend/speech/speech_error.h"
#include "backend/speech/speech_request.h"
#include "backend/store/storage_error.h"

namespace zivo::speech {

shell::Reply pcmReply(const std::function<std::unique_ptr<PcmSequence>()>& open,
                      std::chrono::steady_clock::time_point started, AudioBound bound) {
    // A shared pointer keeps the callback below copyable; capturing a unique_ptr would make it
    // move-only.
    std::shared_ptr<PcmSequence> audio;
    std::optional<std::string> first;
    try {
        audio = open();
        first = audio->next();
    } catch (const SpeechError& error) {
        throw shell::Refusal::serviceFailed(error.what());
    } catch (const store::StorageError&) {
        throw shell::Refusal::notSaved("Could not cache reply audio");
    }
    if (!first) throw shell::Refusal::serviceFailed(SpeechError(SpeechError::Cause::noAudio).what());
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    const std::string rate = std::to_string(kStreamRate);
    // The shell answers one request per connection and already says "Connection: close".
    return shell::Reply::ofStream(
        "audio/L16; rate=" + rate + "; channels=1",
        {{"X-Zivo-Sample-Rate", rate}, {"X-Zivo-First-Chunk-Ms", std::to_string(waited)}},
        [audio, first = std::move(*first), bound, deadline = started + bound.time](shell::StreamSink& sink) mutable {
            std::size_t sent = 0;
            // The first chunk was already taken from the sequence, so it starts the loop and
            // counts towards the bound.
            for (std::optional<std::string> chunk = std::move(first); chunk; chunk = audio->next()) {
                sent += chunk->size();
                // Tested before writing, so the chunk that crosses the limit is not sent: with 100
                // bytes allowed and chunks of 60, the second makes 120 and ends the answer.
                if (sent > bound.bytes || std::chrono::steady_clock::now() > deadline) {
                    // Dropped first, so the service's stream ends with the answer.
                    audio.reset();
                    throw shell::StreamCut(SpeechError(SpeechError::Cause::noAudio).what());
                }
                if (!sink.write(*chunk)) return;
            }
        });
}

}  // namespace zivo::speech
