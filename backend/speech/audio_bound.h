#pragma once

#include <chrono>
#include <cstddef>

namespace zivo::speech {

// How much audio a text can take, and how long its request may run. A voice
// service that streams without end is cut at whichever comes first, so one
// request never holds its worker and both connections for good.
struct AudioBound {
    std::size_t bytes;
    std::chrono::milliseconds time;
};

// The bound for `characters` of text: its length spoken at a rate slower than
// anyone speaks, with a floor for short texts; the time is that audio played
// in real time plus the service's own wait.
AudioBound audioBoundFor(std::size_t characters);

}  // namespace zivo::speech
