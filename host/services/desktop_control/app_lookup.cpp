/*
 * Resolves app names and a few facts about running apps against what the desktop session reports
 * at that moment. The lookups try their sources in a fixed order and stop at the first hit, so the
 * order of the loops decides which app wins when several share a name. Nothing is cached here: the
 * session is asked again on each call and the results are returned by value.
 */
#include "host/services/desktop_control/app_lookup.h"

#include "host/services/desktop_control/rules/app_names.h"
#include "host/services/desktop_control/rules/built_in_apps.h"

namespace zivo::host::desktop_control {
namespace {

// Cuts the 8 characters of ".desktop", so "org.gnome.Calculator.desktop" becomes
// "org.gnome.Calculator"; an id without that ending stays whole.
QString idStem(const QString& id) {
    return id.endsWith(QLatin1String(".desktop")) ? id.chopped(8) : id;
}

// The result points into `entries`, so it is valid only while the caller keeps that vector
// unchanged.
const DesktopEntry* entryWithId(const std::vector<DesktopEntry>& entries, const QString& id) {
    for (const DesktopEntry& entry : entries) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

}  // namespace

std::optional<FoundApp> findApp(DesktopSession& session, const QString& name, std::int64_t ownPid) {
    const std::optional<QString> q = appQuery(name);
    if (!q) return std::nullopt;
    const std::vector<DesktopEntry> entries = session.entries();
    for (const BuiltInApp& row : apps()) {
        if (row.displayName.toLower() != *q) continue;
        // The row's ids are tried in their listed order. A row with none of them installed does
        // not end the search: the running apps come next.
        for (const QString& id : row.desktopIds) {
            if (const DesktopEntry* entry = entryWithId(entries, id)) return FoundApp{*entry, entry->name};
        }
    }
    if (const auto running = runningApp(session, *q, ownPid)) {
        // The entry can be read unchecked because `runningApp` keeps only apps that have one.
        return FoundApp{*running->entry, running->name.isEmpty() ? idStem(running->entry->id) : running->name};
    }
    for (const DesktopEntry& entry : entries) {
        if (idStem(entry.id).toLower() == *q) return FoundApp{entry, entry.name};
    }
    for (const DesktopEntry& entry : entries) {
        if (entry.name.toLower() == *q || (!entry.genericName.isEmpty() && entry.genericName.toLower() == *q)) {
            return FoundApp{entry, entry.name};
        }
    }
    return std::nullopt;
}

std::optional<RunningApp> runningApp(DesktopSession& session, const QString& q, std::int64_t ownPid) {
    std::vector<RunningApp> list;
    const auto keep = [&](const RunningApp& app) {
        if (app.pid != ownPid && app.entry) list.push_back(app);
    };
    if (const auto front = session.frontmost()) keep(*front);
    // The app in front may be added a second time here, which changes nothing since the first
    // match is returned.
    for (const RunningApp& app : session.runningApps()) keep(app);
    // Separate passes let a name match on any app beat an id match on the app in front.
    for (const RunningApp& app : list) {
        if (app.name.toLower() == q) return app;
    }
    for (const RunningApp& app : list) {
        if (idStem(app.entry->id).toLower() == q) return app;
    }
    for (const RunningApp& app : list) {
        if (app.entry->id.toLower() == q) return app;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> mailProgram(DesktopSession& session) {
    if (auto handler = session.defaultApp(QStringLiteral("x-scheme-handler/mailto"))) return handler;
    for (const DesktopEntry& entry : session.entries()) {
        for (const QString& category : entry.categories) {
            if (category.trimmed() == QLatin1String("Email")) return entry;
        }
    }
    return std::nullopt;
}

bool isFrontmost(DesktopSession& session, const RunningApp& app) {
    const auto front = session.frontmost();
    return front && front->pid == app.pid;
}

bool isFreshLaunch(const RunningApp& app, const platform::Clock& clock) {
    if (!app.launchedAtMs) return !app.finishedLaunching;
    // An age of 2999 ms is fresh and 3000 ms is not; a launch time ahead of the wall clock gives a
    // negative age and counts as fresh.
    return clock.wallMilliseconds() - *app.launchedAtMs < kFreshLaunchMs;
}

}  // namespace zivo::host::desktop_control
