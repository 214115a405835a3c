#pragma once

namespace zivo::host::voice {

// When to try again a microphone that would not start (its sound server gone,
// its device busy): 1 s after the first failure, the wait doubling with each
// failure after it up to 4 s, so listening comes back within a few seconds of
// the microphone's return however long it was away. It also says when the
// user hears that the microphone is gone (its first failure) and back (the
// first start after failures).
struct ZivoMicrophoneRetry {
    int failures = 0;  // starts that failed since the microphone last ran

    // The seconds to wait after the `failures`-th failure in a row (from 1).
    static double delay(int failures);

    // Counts one more failed start; the seconds to wait before the next.
    double failed();
    // The microphone started; whether it had been failing until now.
    bool started();
};

}  // namespace zivo::host::voice
