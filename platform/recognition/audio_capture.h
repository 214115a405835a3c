#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace zivo::platform {

// A source of 16 kHz mono 16-bit audio for the recogniser. Chunks and the end
// arrive on the event loop; stop() ends the capture without `ended`.
class AudioCapture {
public:
    using Chunk = std::function<void(const std::int16_t* samples, std::size_t count)>;
    using Ended = std::function<void(std::optional<QString> error)>;

    virtual ~AudioCapture() = default;

    // Whether there is anything to capture from (a microphone).
    virtual bool available() const = 0;
    // Throws RecognizerError when capture cannot start.
    virtual void start(Chunk onChunk, Ended onEnded) = 0;
    virtual void stop() = 0;
};

}  // namespace zivo::platform
