#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zivo::platform {

// Echo cancellation for the listening microphone. While it is active the
// microphone is read from its source, and a reply played to its sink is taken
// out of what the microphone hears, so the recogniser hears the user and not
// the reply.
class VoiceProcessing {
public:
    virtual ~VoiceProcessing() = default;
    // Switches it on or off; the reason when it cannot be switched on. Once
    // it could not, it stays off, unless there was no sound server to ask.
    virtual std::optional<QString> setWanted(bool on) = 0;
    virtual bool active() const = 0;
    // Why it could not be switched on, once that made it stay off.
    virtual std::optional<QString> failure() const = 0;
    // Device ids of its capture source and playback sink while active.
    virtual QByteArray source() const = 0;
    virtual QByteArray sink() const = 0;
};

}  // namespace zivo::platform
