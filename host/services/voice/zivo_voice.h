#pragma once

#include "engine/method_channel.h"

#include <QString>

#include <functional>
#include <memory>

namespace zivo::host {

// The host voice service as far as start-up and the status-bar menu need it.
// Capture, recognition and speech are not built yet: `zivo/voice` exists and
// answers not-implemented, and the voice loop stays off.
class ZivoVoice {
public:
    explicit ZivoVoice(engine::MessengerEnd& messenger);

    bool enabled = false;
    QString mode = QStringLiteral("wake");
    bool responding = false;
    bool waitingForReply = false;
    struct WakePresentation {
        bool awake = false;
    } wakePresentation;
    QString memoryState = QStringLiteral("off");
    double succeededUntil = 0;
    std::function<void()> onStateChange;

    bool conversation() const { return mode != QStringLiteral("wake"); }
    engine::MethodChannel& channel() { return *channel_; }

private:
    std::unique_ptr<engine::MethodChannel> channel_;
};

}  // namespace zivo::host
