#include "app/runtime/app_main.h"

#include "app/runtime/fire_and_forget.h"
#include "app/runtime/home_window_start.h"
#include "app/runtime/run_zivo_with_reminders.h"
#include "app/window/organic_main_view.h"

#include <QPointer>

namespace zivo::runtime {

namespace {

QCoro::Task<void> startApp(engine::Engine& engine, QPointer<window::OrganicMainFrame> frame) {
    ReminderRuntime* runtime = co_await runZivoWithReminders(engine, AppPlatform::system(engine));
    if (frame && runtime) showHomeWindow(engine, *frame, *runtime);
}

}  // namespace

void appMain(engine::Engine& engine) {
    // First, so the window channel answers while the document loads.
    window::OrganicMainFrame* frame = window::showOrganicMainView(engine);
    fireAndForget(startApp(engine, frame), QStringLiteral("app start"));
}

}  // namespace zivo::runtime
