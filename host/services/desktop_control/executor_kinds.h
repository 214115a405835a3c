#pragma once

#include "engine/encodable_value.h"
#include "host/services/desktop_control/app_actions.h"
#include "host/services/desktop_control/confirmer.h"
#include "host/services/desktop_control/desktop_session.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace zivo::host::desktop_control {

// The kinds the executor carries out itself: the user's workflows (after a
// confirmation, Cancel the default), folders in the desktop's folder handler,
// web searches and web pages in a browser (the one named when installed,
// else the desktop's default for the address). Every call ends in exactly one
// answer. The session, confirmer and app actions must outlive it.
class ExecutorKinds {
public:
    using Answer = std::function<void(engine::EncodableMap)>;

    struct Seams {
        DesktopSession& session;
        Confirmer& confirmer;
        // Loads a page in the browser tab in use; none leaves every page to
        // a new browser window.
        AppActions* appActions = nullptr;
        // Whether the user allowed typing and key presses in other apps.
        std::function<bool()> keyboardControlAllowed;
        // Steps the host's windows aside for the program about to come
        // forward, known by its file name.
        std::function<void(const std::optional<QString>& program)> stepAside;
        // Starts a program by its path with no arguments; whether it started.
        std::function<bool(const QString& program)> startProgram;
        QString home;
        QString dataHome;
        QString workflowsFolder;
        // Where the user's user-dirs.dirs is, read at each folder opened: the
        // user may move a folder while the host runs.
        QString configHome;
        // The host name of the search page.
        QString searchHost = QStringLiteral("www.google.com");
    };

    explicit ExecutorKinds(Seams seams) : s_(std::move(seams)) {}

    // The carrier of run_workflow, open_folder, web_search and open_url.
    void perform(const QString& kind, const engine::EncodableMap& action, Answer answer);

private:
    void runWorkflow(const engine::EncodableMap& action, Answer answer);
    void openFolder(const engine::EncodableMap& action, Answer answer);
    void openPage(const QString& kind, const engine::EncodableMap& action, Answer answer);
    void openInBrowser(const QString& kind, const QUrl& address, const engine::EncodableMap& action, Answer answer);
    std::optional<DesktopEntry> installed(const QStringList& ids);

    Seams s_;
};

}  // namespace zivo::host::desktop_control
