#pragma once

#include "platform/recognition/audio_buffer.h"

#include <QString>

#include <functional>
#include <optional>

namespace zivo::platform {

// The format the input delivers; a rate or channel count of 0 means there is
// nothing to capture from.
struct AudioInputFormat {
    int sampleRate = 0;
    int channels = 0;
};

// The microphone as the voice's listening loop drives it: one input with one
// tap that receives fixed-size float buffers on a capture thread of its own,
// started and stopped from the main thread.
class AudioInput {
public:
    using Tap = std::function<void(const AudioBuffer&)>;

    virtual ~AudioInput() = default;

    // The format of the current input device.
    virtual AudioInputFormat format() = 0;
    // Echo cancellation on the input: whether it runs, and switching it
    // (the reason when it cannot be switched).
    virtual bool voiceProcessing() const = 0;
    virtual std::optional<QString> setVoiceProcessing(bool on) = 0;
    // Buffers of `frames` frames go to `tap`; at most one tap at a time.
    virtual void installTap(int frames, Tap tap) = 0;
    virtual void removeTap() = 0;
    // Starts capturing; the reason when it cannot.
    virtual std::optional<QString> start() = 0;
    virtual void stop() = 0;
    // Forgets whatever the last start set up.
    virtual void reset() = 0;
    virtual bool running() const = 0;
    // Called on the main thread when the input's device or format changes
    // (a device plugged in or lost).
    virtual void onConfigurationChange(std::function<void()> changed) = 0;
};

}  // namespace zivo::platform
