#include "backend/speech/audio_bound.h"

#include <algorithm>

#include "backend/speech/speech_request.h"

namespace zivo::speech {
namespace {

// About 50 words a minute: half the pace of slow, careful speech.
constexpr std::size_t kSlowestCharactersPerSecond = 5;
// A word or two may still take a few seconds with its pauses.
constexpr std::size_t kShortestBoundSeconds = 10;
constexpr std::size_t kBytesPerSecond = kStreamRate * 2;  // 16-bit mono
// The longest the service may wait before its first byte.
constexpr std::chrono::seconds kServiceWait{30};

}  // namespace

AudioBound audioBoundFor(std::size_t characters) {
    const std::size_t seconds =
        std::max(kShortestBoundSeconds, (characters + kSlowestCharactersPerSecond - 1) / kSlowestCharactersPerSecond);
    return {seconds * kBytesPerSecond, std::chrono::seconds(seconds) + kServiceWait};
}

}  // namespace zivo::speech
