#include "app/main/run_zivo_with_reminders.h"

#include "app/desktop/run_zivo_app.h"
#include "app/voice/buddy_voice_services.h"

#include <QObject>
#include <QPointer>

namespace zivo::main {

namespace {

using reminders::ReminderRuntime;

// What the running app is made of, in the order it may be taken apart: the
// runtime first, as its services refer to the buddy's voice.
class RunningApp : public QObject {
public:
    using QObject::QObject;

    std::unique_ptr<desktop::NativeBridge> bridge;
    std::unique_ptr<voice::BuddyVoiceServices> voice;
    std::unique_ptr<ReminderRuntime> runtime;
};

// The buddy speaks and dictates through the host, holding its microphone.
QCoro::Task<void> startRuntime(RunningApp* app, engine::MessengerEnd& appMessenger,
                               std::shared_ptr<std::unique_ptr<platform::SpeechRecognizer>> recognizer, bool desktop) {
    ReminderRuntime& runtime = *app->runtime;
    app->voice = std::make_unique<voice::BuddyVoiceServices>(appMessenger, std::move(*recognizer), runtime.timers());
    co_await runtime.start(desktop, app->voice->dictation(), app->voice->speaker());
}

}  // namespace

QCoro::Task<ReminderRuntime*> runZivoWithReminders(engine::Engine& engine, reminders::AppPlatform platform) {
    auto* app = new RunningApp(engine.implicitView());
    app->bridge = std::make_unique<desktop::NativeBridge>(engine.appMessenger());
    auto recognizer = std::make_shared<std::unique_ptr<platform::SpeechRecognizer>>(std::move(platform.recognizer));
    app->runtime = co_await ReminderRuntime::open(std::move(platform), *app->bridge);

    ReminderRuntime* runtime = app->runtime.get();
    desktop::DesktopViewBuilders builders;
    builders.strip = [runtime] { return runtime->desktopView(runtime->delivery()->stripView()); };
    builders.entrance = [runtime] { return runtime->desktopView(runtime->delivery()->entranceOverlay()); };
    builders.popup = [runtime] { return runtime->desktopView(runtime->delivery()->popupView()); };
    // Named, not a temporary in the co_await: GCC 12 destroys a lambda
    // temporary converted there twice, and this one holds the recognizer.
    desktop::AppStart start = [app, recognizer, &engine](bool desktop) {
        return startRuntime(app, engine.appMessenger(), recognizer, desktop);
    };
    co_await desktop::runZivoApp(engine, *app->bridge, std::move(start), std::move(builders));
    co_return runtime;
}

}  // namespace zivo::main
