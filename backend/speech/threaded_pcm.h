#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "backend/speech/pcm_sequence.h"

namespace zivo::speech {

// Produces PCM by calling `emit` for each chunk; `emit` answers false once
// the reader has gone, and the producer should then stop.
using PcmProducer = std::function<void(const std::function<bool(std::string_view chunk)>& emit)>;

// Runs `producer` on a thread of its own and hands its chunks to the reader
// as they come, so the reader can wait for the first chunk before it answers.
// A failure the producer throws before its first chunk is thrown by `next`;
// one after it ends the sequence. The thread never outlives its producer's
// captures, which it owns; dropping the sequence tells the producer to stop.
// A reader that falls behind makes the producer wait, so only a few chunks
// are ever held.
std::unique_ptr<PcmSequence> threadedPcm(PcmProducer producer);

}  // namespace zivo::speech
