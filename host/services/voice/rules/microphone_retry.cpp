/*
 * Counts failed starts in a row and derives the next wait from that count alone.
 */
#include "host/services/voice/rules/microphone_retry.h"

#include <algorithm>

namespace zivo::host::voice {

namespace {
constexpr double kFirst = 1;
constexpr double kLongest = 4;
}  // namespace

double ZivoMicrophoneRetry::delay(int failures) {
    double wait = kFirst;
    // The cap also ends the loop, so a huge count costs two rounds: 1, 2, 4, then 4 s again.
    for (int i = 1; i < failures && wait < kLongest; ++i) wait *= 2;
    return std::min(wait, kLongest);
}

double ZivoMicrophoneRetry::failed() {
    ++failures;
    return delay(failures);
}

bool ZivoMicrophoneRetry::started() {
    const bool wasFailing = failures > 0;
    failures = 0;
    return wasFailing;
}

}  // namespace zivo::host::voice
