#pragma once

#include <stdexcept>
#include <string>

namespace zivo::speech {

// Why a synthesis failed; `what()` is the sentence the user is shown.
class SpeechError : public std::runtime_error {
public:
    enum class Cause { noKey, rejected, rateLimited, serviceError, unreachable, noAudio };

    explicit SpeechError(Cause cause);
    Cause cause() const { return cause_; }

private:
    Cause cause_;
};

// The failure for an HTTP status of 300 or more from the service.
SpeechError errorForStatus(long status);

}  // namespace zivo::speech
