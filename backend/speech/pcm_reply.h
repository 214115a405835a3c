#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "backend/shell/reply.h"
#include "backend/speech/audio_bound.h"
#include "backend/speech/pcm_sequence.h"

namespace zivo::speech {

// The raw PCM answer of the speech paths. The first chunk is awaited before
// anything is answered, so a failure can still become an error answer: a
// speech failure its sentence (service failed), a cache failure "Could not
// cache reply audio", no audio at all "did not return playable audio". Then
// the chunks are sent as they come; a client that goes away stops the audio.
// Audio beyond `bound`, or still coming when its time since `started` is up,
// is not playable audio: the answer is cut with that sentence and the
// service's stream dropped.
shell::Reply pcmReply(const std::function<std::unique_ptr<PcmSequence>()>& open,
                      std::chrono::steady_clock::time_point started, AudioBound bound);

}  // namespace zivo::speech
