#include "app/runtime/app_main.h"

#include "app/runtime/fire_and_forget.h"
#include "app/runtime/run_zivo_with_reminders.h"
#include "app/window/organic_main_view.h"

namespace zivo::runtime {

namespace {

QCoro::Task<void> startApp(engine::Engine& engine) {
    co_await runZivoWithReminders(engine, AppPlatform::system(engine));
}

}  // namespace

void appMain(engine::Engine& engine) {
    // First, so the window channel answers while the document loads.
    window::showOrganicMainView(engine);
    fireAndForget(startApp(engine), QStringLiteral("app start"));
}

}  // namespace zivo::runtime
