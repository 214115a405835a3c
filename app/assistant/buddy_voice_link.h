#pragma once

#include "app/base/json_value.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace zivo::assistant {

// The buddy's own voice as the voice session reaches it: the shared cloud
// voice, the reminders' speaker over it and the microphone gate they share.
class BuddyVoiceLink {
public:
    virtual ~BuddyVoiceLink() = default;
    // A buddy line is being spoken.
    virtual bool speaking() const = 0;
    // The host's `buddySpeech` event: moves or stops the buddy's mouth.
    virtual void onBuddySpeech(const Json& arguments) = 0;
    // The reminders' speaker falls silent.
    virtual QCoro::Task<void> stop() = 0;
    // The gate: muted, the buddy says nothing; the hold callback tells the
    // host to hold the microphone (none: nobody to tell).
    virtual void setMuted(bool muted) = 0;
    virtual void setHoldCallback(std::function<QCoro::Task<void>(bool hold)> onHold) = 0;
    // The buddy settings' switch for reacting to voice.
    virtual bool reactsToVoice() const = 0;
    // Says the voice preview in the system voice, for when the host speaks
    // no preview; throws when the system voice fails.
    virtual QCoro::Task<void> previewSystemVoice() = 0;
};

}  // namespace zivo::assistant
