#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zivo::platform {

// Plays one mono 16-bit buffer at a time. While it plays, `played` reports how
// much of it has been heard; `done` comes once, with an error text when
// playing failed. stop() ends the buffer without `done`. Both callbacks
// arrive on the event loop.
class PcmPlayer {
public:
    using Played = std::function<void(std::chrono::milliseconds heard)>;
    using Done = std::function<void(std::optional<QString> error)>;

    virtual ~PcmPlayer() = default;
    virtual void play(std::vector<std::int16_t> samples, int sampleRate, Played played, Done done) = 0;
    virtual void stop() = 0;
};

}  // namespace zivo::platform
