/*
 * Joins incoming PCM pieces in a buffer and emits them as even-sized chunks.
 */
#include "backend/speech/whole_samples.h"

namespace zivo::speech {

bool WholeSamples::push(std::string_view piece, const Emit& emit) {
    pending_.append(piece);
    // With 5 bytes pending, 4 go out and 1 stays.
    const std::size_t whole = pending_.size() - pending_.size() % 2;
    for (std::size_t at = 0; at < whole; at += kMaxPcmChunk) {
        if (!emit(std::string_view(pending_).substr(at, std::min(kMaxPcmChunk, whole - at)))) {
            // A refusal drops the unsent chunks too.
            pending_.erase(0, whole);
            return false;
        }
    }
    pending_.erase(0, whole);
    return true;
}

}  // namespace zivo::speech
