#pragma once

#include <QString>

namespace zivo::host {

// The voice service's fields that the status-bar menu and its icon read.
struct VoiceSnapshot {
    bool enabled = false;
    QString mode = QStringLiteral("wake");
    bool conversation = false;
    bool responding = false;
    bool waitingForReply = false;
    bool awake = false;  // the wake presentation is showing
    QString memoryState = QStringLiteral("off");
    double succeededUntil = 0;  // system uptime in seconds
};

}  // namespace zivo::host
