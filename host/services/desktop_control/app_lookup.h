#pragma once

#include "host/services/desktop_control/desktop_session.h"
#include "platform/timers/clock.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace zivo::host::desktop_control {

// An installed app found by name, and the name the answer gives it.
struct FoundApp {
    DesktopEntry entry;
    QString displayName;
    bool operator==(const FoundApp&) const = default;
};

// An app launched less than this long ago is still settling.
inline constexpr std::int64_t kFreshLaunchMs = 3000;

// The installed app a spoken or typed name means (`findApp`): a built-in
// app's name, then a running app, then an entry whose desktop-file id (less
// ".desktop") is the name, then one whose Name= or GenericName= is. Names are
// cleaned first (`appQuery`); an unusable name finds nothing without reading
// anything. `ownPid`: this process, never an answer.
std::optional<FoundApp> findApp(DesktopSession& session, const QString& name, std::int64_t ownPid);

// A running app of another process with an installed entry, the one in front
// first, whose name, desktop-file id less ".desktop" or whole id, lower-cased,
// is `q` (`runningApp(named:)`).
std::optional<RunningApp> runningApp(DesktopSession& session, const QString& q, std::int64_t ownPid);

// The user's mail program: the desktop's mailto handler, else the first
// installed app in the menu category "Email".
std::optional<DesktopEntry> mailProgram(DesktopSession& session);

// The app is the one in front: the same process.
bool isFrontmost(DesktopSession& session, const RunningApp& app);

// Launched less than 3 s ago; without a launch time, not yet on screen.
bool isFreshLaunch(const RunningApp& app, const platform::Clock& clock);

}  // namespace zivo::host::desktop_control
