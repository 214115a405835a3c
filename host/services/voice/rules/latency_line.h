#pragma once

#include <QString>

#include <optional>

namespace zivo::host::voice {

// The times of one spoken reply, in seconds of uptime.
struct ReplyTimes {
    double deliveredAt = 0;       // the utterance was delivered; 0: unknown
    double deliveredSilence = 0;  // the silence that ended it
    double requestedAt = 0;       // the speech was requested
    std::optional<double> firstByteAt;
    std::optional<double> playingAt;
};

// The log line that times a reply from the end of the user's speech to its
// first sound; a step without its times shows "?", the steps before the
// request "-" when no utterance led to it within the last minute.
QString latencyLine(const ReplyTimes& times, bool live);

}  // namespace zivo::host::voice
