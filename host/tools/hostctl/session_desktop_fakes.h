#pragma once

#include "host/services/voice/voice_parts.h"

namespace zivo::hostctl {

// The session may not control the keyboard.
class NoControlAccess final : public host::ControlAccess {
public:
    bool trusted(bool) override { return false; }
    QString probe() override { return QStringLiteral("other"); }
};

}  // namespace zivo::hostctl
