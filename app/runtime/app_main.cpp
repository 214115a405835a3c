#include "app/runtime/app_main.h"

#include "app/home/home_preferences.h"
#include "app/home/preference_migrations.h"
#include "app/runtime/fire_and_forget.h"
#include "app/runtime/home_window_start.h"
#include "app/runtime/run_zivo_with_reminders.h"
#include "app/window/organic_main_view.h"

#include <QPointer>

namespace zivo::runtime {

namespace {

QCoro::Task<void> startApp(engine::Engine& engine, QPointer<window::OrganicMainFrame> frame,
                           assistant::Preferences& preferences) {
    co_await home::migratePreferences(preferences);
    ReminderRuntime* runtime = co_await runZivoWithReminders(engine, AppPlatform::system(engine));
    if (frame && runtime) showHomeWindow(engine, *frame, *runtime, preferences);
}

}  // namespace

void appMain(engine::Engine& engine) {
    // First, so the window channel answers while the document loads; it
    // loads the rounded font too.
    window::OrganicMainFrame* frame = window::showOrganicMainView(engine);
    // Read once and kept for the life of the process.
    static home::FilePreferences preferences(home::FilePreferences::defaultPath());
    fireAndForget(startApp(engine, frame, preferences), QStringLiteral("app start"));
}

}  // namespace zivo::runtime
