/*
 * Ties failure causes to fixed sentences, and HTTP statuses to causes.
 */
#include "backend/speech/speech_error.h"

namespace zivo::speech {
namespace {

const char* sentenceFor(SpeechError::Cause cause) {
    // Without a default label a compiler can warn about a Cause that has no case. noAudio breaks
    // out to the final return, which also gives a value outside the enum a sentence.
    switch (cause) {
        case SpeechError::Cause::noKey:
            return "ElevenLabs key is not configured on the backend.";
        case SpeechError::Cause::rejected:
            return "ElevenLabs rejected the key or voice permissions.";
        case SpeechError::Cause::rateLimited:
            return "ElevenLabs quota or rate limit reached.";
        case SpeechError::Cause::serviceError:
            return "ElevenLabs speech service returned an error.";
        case SpeechError::Cause::unreachable:
            return "Could not reach ElevenLabs. Check the backend connection.";
        case SpeechError::Cause::noAudio:
            break;
    }
    return "ElevenLabs did not return playable audio.";
}

}  // namespace

SpeechError::SpeechError(Cause cause) : std::runtime_error(sentenceFor(cause)), cause_(cause) {}

// Does not test for success: 200 would become serviceError just as 500 does, so call it once the
// status is known to be a failure.
SpeechError errorForStatus(long status) {
    if (status == 401 || status == 403) return SpeechError(SpeechError::Cause::rejected);
    if (status == 429) return SpeechError(SpeechError::Cause::rateLimited);
    return SpeechError(SpeechError::Cause::serviceError);
}

}  // namespace zivo::speech
