/*
 * Picks the default app for an address or for mail, lets the host's windows step aside for it, and
 * then has the session open it. `done` gets false straight away when no app is found, else the
 * session's outcome.
 */
#include "host/services/desktop_control/default_app_opener.h"

#include "host/front/exec_line.h"
#include "host/services/desktop_control/app_lookup.h"

#include <QUrl>

namespace zivo::host::desktop_control {

void DefaultAppOpener::openLink(const QString& url, std::function<void(bool)> done) {
    const QString scheme = QUrl(url).scheme().toLower();
    // An address without a scheme gives no type to look up, so it ends as having no app.
    const auto app =
        scheme.isEmpty() ? std::nullopt : session_.defaultApp(QStringLiteral("x-scheme-handler/") + scheme);
    if (!app) return done(false);
    open(*app, url, std::move(done));
}

void DefaultAppOpener::openMailProgram(std::function<void(bool)> done) {
    const auto app = mailProgram(session_);
    if (!app) return done(false);
    open(*app, QString(), std::move(done));
}

void DefaultAppOpener::open(const DesktopEntry& app, const QString& url, std::function<void(bool)> done) {
    // Comes before the open request, when there may be no process yet, so the program is taken
    // from the Exec= line.
    if (stepAside_) stepAside_(execProgramName(app.exec));
    session_.open({app, QString(), url},
                  [done = std::move(done)](std::optional<RunningApp> shown) { done(shown.has_value()); });
}

}  // namespace zivo::host::desktop_control
