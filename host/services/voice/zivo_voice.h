#pragma once

#include "engine/method_channel.h"
#include "host/services/desktop/login_item.h"

#include <QString>

#include <functional>
#include <memory>

namespace zivo::host {

// The host voice service as far as start-up and the status-bar menu need it.
// Capture, recognition and speech are not built yet: `zivo/voice` answers
// only the login item's two methods, with the same login item the status
// menu shows, and not-implemented for everything else; the voice loop stays off.
class ZivoVoice {
public:
    // `loginItem` must outlive the service.
    ZivoVoice(engine::MessengerEnd& messenger, desktop::LoginItem& loginItem);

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
