#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace zivo::engine {

// A view's source of display frames. While running it calls back once a frame
// with the time since it was last started, so a view that stops and starts
// again begins from zero.
class FrameTicker {
public:
    using Callback = std::function<void(std::chrono::microseconds elapsed)>;
    // The display's usual frame, about 60 a second.
    static constexpr std::chrono::milliseconds kDisplayFrame{16};

    virtual ~FrameTicker() = default;

    // Starting a running ticker or stopping a stopped one does nothing.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // The time between frames: the display's frame until set. A view whose
    // drawing changes slowly asks for fewer frames; a running ticker keeps
    // its clock.
    virtual void setInterval(std::chrono::microseconds interval) = 0;
};

// Makes one ticker per view; tests and probes hand views one they step by hand.
class FrameTickerProvider {
public:
    virtual ~FrameTickerProvider() = default;

    virtual std::unique_ptr<FrameTicker> createTicker(FrameTicker::Callback callback) = 0;
};

}  // namespace zivo::engine
