/*
 * Starts the application on an engine. It settles the backend address, shows the main view at
 * once, then launches a coroutine that migrates the preferences, brings up the reminder runtime
 * and, if both frame and runtime are there, fills the frame with the home window. The one
 * preferences object passes through these steps and outlives them.
 */
#include "app/main/app_main.h"

#include "app/base/fire_and_forget.h"
#include "app/home/home_preferences.h"
#include "app/home/preference_migrations.h"
#include "app/main/home_window_start.h"
#include "app/main/run_zivo_with_reminders.h"
#include "app/main/system_platform.h"
#include "app/main/window_scale.h"
#include "app/supervision/backend_address.h"
#include "app/supervision/backend_manager.h"
#include "app/window/organic_main_view.h"
#include "app/window/organic_window_view.h"

#include <QCoreApplication>
#include <QPointer>

#include <cstdio>

namespace zivo::main {

namespace {

QCoro::Task<void> startApp(engine::Engine& engine, QPointer<window::OrganicMainFrame> frame,
                           assistant::Preferences& preferences, supervision::BackendAddress backend) {
    // Migration ends before the home window is built on the same preferences object.
    co_await home::migratePreferences(preferences);
    reminders::ReminderRuntime* runtime = co_await runZivoWithReminders(engine, systemPlatform(engine));
    // The frame may have been destroyed during the two awaits, hence the QPointer test. The
    // runtime is started even without a frame.
    if (frame && runtime)
        showHomeWindow(engine, *frame, *runtime, preferences, supervision::BackendManager::forThisUser(backend));
}

}  // namespace

void appMain(engine::Engine& engine) {
    const auto backend = supervision::backendAddressFromEnvironment();
    if (const auto* refused = std::get_if<QString>(&backend)) {
        std::fprintf(stderr, "Zivo: %s\n", qPrintable(*refused));
        // Queued because QCoreApplication::exit has no effect until the event loop is running.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        return;
    }
    // First, so the window channel answers while the document loads; it
    // loads the rounded font too.
    window::OrganicMainFrame* frame = window::showOrganicMainView(engine);
    // Read once and kept for the life of the process.
    static home::FilePreferences preferences(home::FilePreferences::defaultPath());
    if (frame) adoptStoredWindowScale(frame->view().state(), preferences);
    fireAndForget(startApp(engine, frame, preferences, std::get<supervision::BackendAddress>(backend)),
                  QStringLiteral("app start"));
}

}  // namespace zivo::main
