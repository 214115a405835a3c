#pragma once

#include "host/services/voice/voice_parts.h"

namespace zivo::hostctl {

// The session touches nothing on the desktop: every action answers that it is
// not supported, and control of the keyboard is not allowed.
class UnsupportedDesktopActions final : public host::DesktopActions {
public:
    void perform(const engine::EncodableMap&, std::function<void(engine::EncodableMap)> answer) override {
        answer(engine::EncodableMap{{"success", false}, {"message", "That action isn’t supported yet."}});
    }
};

class NoControlAccess final : public host::ControlAccess {
public:
    bool trusted(bool) override { return false; }
    QString probe() override { return QStringLiteral("other"); }
};

}  // namespace zivo::hostctl
