#include "backend/speech/pcm_reply.h"

#include <string>

#include "backend/shell/failures.h"
#include "backend/speech/speech_error.h"
#include "backend/speech/speech_request.h"
#include "backend/store/storage_error.h"

namespace zivo::speech {

shell::Reply pcmReply(const std::function<std::unique_ptr<PcmSequence>()>& open,
                      std::chrono::steady_clock::time_point started) {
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
    return shell::Reply::ofStream("audio/L16; rate=" + rate + "; channels=1",
                                  {{"X-Zivo-Sample-Rate", rate}, {"X-Zivo-First-Chunk-Ms", std::to_string(waited)}},
                                  [audio, first = std::move(*first)](shell::StreamSink& sink) {
                                      if (!sink.write(first)) return;
                                      while (auto chunk = audio->next()) {
                                          if (!sink.write(*chunk)) return;
                                      }
                                  });
}

}  // namespace zivo::speech
