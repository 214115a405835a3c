#pragma once

#include "host/services/desktop_control/desktop_session.h"

#include <QString>

#include <functional>
#include <optional>

namespace zivo::host::desktop_control {

// Links and the mail program, opened with the apps the desktop's defaults
// name (`DesktopSession::defaultApp`, `mailProgram`) after the host's windows
// step aside for that app. The session must outlive it.
class DefaultAppOpener {
public:
    using StepAside = std::function<void(const std::optional<QString>& program)>;

    DefaultAppOpener(DesktopSession& session, StepAside stepAside)
        : session_(session), stepAside_(std::move(stepAside)) {}

    // Opens the address with the default app of its scheme
    // ("x-scheme-handler/mailto"); reports whether it opened. False at once
    // when no app opens it.
    void openLink(const QString& url, std::function<void(bool)> done);

    // Opens the user's mail program; reports whether it runs.
    void openMailProgram(std::function<void(bool)> done);

private:
    void open(const DesktopEntry& app, const QString& url, std::function<void(bool)> done);

    DesktopSession& session_;
    StepAside stepAside_;
};

}  // namespace zivo::host::desktop_control
