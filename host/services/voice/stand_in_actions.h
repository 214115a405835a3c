#pragma once

#include "host/services/voice/voice_parts.h"

namespace zivo::host {

// Until the desktop actions are built: every action answers that it is not
// supported, and control of the desktop is not allowed.
class StandInDesktopActions final : public DesktopActions {
public:
    void perform(const engine::EncodableMap& action, std::function<void(engine::EncodableMap)> answer) override;
};

class StandInControlAccess final : public ControlAccess {
public:
    bool trusted(bool) override { return false; }
    QString probe() override { return QStringLiteral("other"); }
    bool openSettings() override { return false; }
};

}  // namespace zivo::host
