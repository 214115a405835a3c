/*
 * Builds the parts of the running app in two stages and ties them to the engine's main view. The
 * bridge and the runtime come first; the speaker, the voice input and the dictation wait until the
 * desktop shell calls the start function, which then starts the runtime with them.
 */
#include "app/runtime/run_zivo_with_reminders.h"

#include "app/desktop/run_zivo_app.h"
#include "app/voice/speech_dictation.h"
#include "app/voice/system_voice_speaker.h"
#include "app/voice/voice_input.h"

#include <QObject>
#include <QPointer>

namespace zivo::runtime {

namespace {

// What the running app is made of, in the order it may be taken apart: the
// runtime first, as its services refer to the speaker and the dictation.
class RunningApp : public QObject {
public:
    using QObject::QObject;

    // Members are destroyed in reverse order, so moving a line here changes the teardown order.
    std::unique_ptr<desktop::NativeBridge> bridge;
    std::unique_ptr<voice::VoiceInput> input;
    std::unique_ptr<voice::SpeechDictation> dictation;
    std::unique_ptr<voice::SystemVoiceSpeaker> speaker;
    std::unique_ptr<ReminderRuntime> runtime;
};

QCoro::Task<void> startRuntime(RunningApp* app, std::shared_ptr<std::unique_ptr<platform::SpeechRecognizer>> recognizer,
                               bool desktop) {
    ReminderRuntime& runtime = *app->runtime;
    app->speaker = std::make_unique<voice::SystemVoiceSpeaker>(runtime.voice());
    // Moves the recognizer out of the shared holder, so the start function can do its work only
    // once.
    app->input = std::make_unique<voice::VoiceInput>(std::move(*recognizer), runtime.timers());
    app->dictation = std::make_unique<voice::SpeechDictation>(*app->input);
    co_await runtime.start(desktop, *app->dictation, *app->speaker);
}

}  // namespace

QCoro::Task<ReminderRuntime*> runZivoWithReminders(engine::Engine& engine, AppPlatform platform) {
    auto* app = new RunningApp(engine.implicitView());
    app->bridge = std::make_unique<desktop::NativeBridge>(engine.appMessenger());
    // Taken out before `platform` is moved away below. The shared holder keeps the start lambda
    // copyable, which a captured unique_ptr would not.
    auto recognizer = std::make_shared<std::unique_ptr<platform::SpeechRecognizer>>(std::move(platform.recognizer));
    app->runtime = co_await ReminderRuntime::open(std::move(platform), *app->bridge);

    ReminderRuntime* runtime = app->runtime.get();
    desktop::DesktopViewBuilders builders;
    // The builders ask the runtime for its delivery when they are called, not now, as the runtime
    // has not been started yet.
    builders.strip = [runtime] { return runtime->desktopView(runtime->delivery()->stripView()); };
    builders.entrance = [runtime] { return runtime->desktopView(runtime->delivery()->entranceOverlay()); };
    builders.popup = [runtime] { return runtime->desktopView(runtime->delivery()->popupView()); };
    co_await desktop::runZivoApp(
        engine, *app->bridge, [app, recognizer](bool desktop) { return startRuntime(app, recognizer, desktop); },
        std::move(builders));
    co_return runtime;
}

}  // namespace zivo::runtime
