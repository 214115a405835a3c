/*
 * Lets a test play both the user and the host around one real HomeModel. The constructor installs
 * the host handlers, starts the voice session and then empties `calls`, so a test's list begins
 * with its own actions. From there a test usually seeds a state, sends an event or runs a task of
 * the model, and compares takeCalls() and state(). The handlers look into `answers` and `values`
 * at the time of each call, so a change to either map in the middle of a test counts from the next
 * call on.
 */
#pragma once

// The home model's voice session against a fake host on the engine's
// in-process messenger: the host records every call on `zivo/voice`, answers
// from a script and sends its events through the channel. Timers run on the
// model's own fixed clock.

#include "app/assistant/home_model.h"
#include "app/assistant/stand_in_ports.h"
#include "app/assistant/testing/home_model_seed.h"
#include "app/assistant/tests/controller_fakes.h"
#include "app/assistant/tests/turn_fakes.h"
#include "app/host_link/voice_channel_host.h"
#include "app/reminders/testing/in_memory_reminders.h"
#include "channels/desktop_control_channel.h"
#include "channels/native_channel.h"
#include "channels/voice_channel.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "testing/assistant/scripted_backend.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zivo::assistant {

// Members are built in the order they are declared, so the member of this type has to stay first:
// the backend, channels and timers after it then find the Qt application already made.
struct WithQtApplicationFirst {
    WithQtApplicationFirst() { zivo::testing::ensureQtApp(); }
};

class VoiceTest : public ::testing::Test {
protected:
    // How the host replies to a method. Null behaves like no entry at all: the call succeeds with
    // the value in `values`, or with a null one when there is none. The other two win over
    // `values`.
    enum class Answer { Null, NotImplemented, Error };

    VoiceTest() {
        // Comes before the model because start() below can already call the host.
        installHost();
        model = std::make_unique<HomeModel>(HomeModel::Ports{*client, host, desktopControl, native, clock, timers,
                                                             reminders.services(), world, world, memory, mail, world});
        QObject::connect(model.get(), &HomeModel::roomRequested, [this](const QString& room) { rooms.append(room); });
        model->voice().start(&buddy);
        zivo::testing::drainEvents();
        calls.clear();
    }
    // Disposes the model while the fakes it refers to are still alive, then drains what that
    // queued. A test may have disposed it already, so dispose() has to bear a second call.
    ~VoiceTest() override {
        model->dispose();
        zivo::testing::drainEvents();
    }

    // Both host channels record into one list of calls, in the order they came.
    void installHost() {
        const auto record = [this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
            const Json arguments = jsonOf(call.arguments);
            // Null arguments leave the bare method name, as in `wakeHUD`; others follow it after a
            // space as compact JSON, as in `hold true`.
            calls.push_back(call.method.toStdString() + (arguments.is_null() ? "" : " " + arguments.dump()));
            const auto answer = answers.find(call.method.toStdString());
            if (answer != answers.end() && answer->second == Answer::NotImplemented) {
                result->notImplemented();
            } else if (answer != answers.end() && answer->second == Answer::Error) {
                result->error(QStringLiteral("error"), QStringLiteral("refused"));
            } else {
                const auto value = values.find(call.method.toStdString());
                result->success(value == values.end() ? engine::EncodableValue() : encodableOf(value->second));
            }
        };
        hostChannel.setMethodCallHandler(record);
        desktopControlChannel.setMethodCallHandler(record);
    }

    // The host sends one event and waits for the app to answer it.
    engine::MethodResponse event(const char* method, Json arguments = nullptr) {
        return zivo::testing::runTask(hostChannel.invoke(QString::fromLatin1(method), encodableOf(arguments)),
                                      std::chrono::seconds(10));
    }
    void run(QCoro::Task<void> task) {
        zivo::testing::runTask(std::move(task), std::chrono::seconds(10));
        zivo::testing::drainEvents();
    }
    void listening(const char* mode) {
        // Writes the state directly, so no `start` call to the host shows up in the list.
        HomeModelSeed::seed(*model, [&](HomeState& s) {
            s.voiceOn = true;
            s.mode = QString::fromLatin1(mode);
        });
    }
    void advance(std::chrono::milliseconds by) {
        timers.advance(by);
        zivo::testing::drainEvents();
    }
    // The calls so far, then forgets them.
    std::vector<std::string> takeCalls() {
        // Drains first, so that calls still queued land in this list and not in the next one.
        zivo::testing::drainEvents();
        return std::exchange(calls, {});
    }
    static Json resultLine(Json fields) {
        Json line = {{"type", "result"}};
        for (const auto& [key, value] : fields.items()) line[key] = value;
        return line;
    }
    void answerNext(const char* reply) {
        backend.script(QStringLiteral("/assist/stream"),
                       zivo::testing::ScriptedReply::lines({resultLine({{"reply", reply}})}));
    }
    // Counts from the clock's present reading, so the same argument gives a later instant after
    // advance().
    Instant in(std::chrono::seconds by) const { return clock.nowInstant() + by; }
    const HomeState& state() const { return model->state(); }

    WithQtApplicationFirst app;
    zivo::testing::ScriptedBackend backend;
    std::unique_ptr<BackendClient> client = std::make_unique<BackendClient>(QUrl(backend.base()));
    engine::BinaryMessenger messenger;
    engine::MethodChannel hostChannel{messenger.hostEnd(), QString::fromLatin1(channels::voice::kName)};
    VoiceChannelHost host{messenger.appEnd()};
    engine::MethodChannel desktopControlChannel{messenger.hostEnd(),
                                                QString::fromLatin1(channels::desktop_control::kName)};
    VoiceChannelHost desktopControl{messenger.appEnd(), channels::desktop_control::kName};
    // No host answers the login item here.
    VoiceChannelHost native{messenger.appEnd(), channels::native::kName};
    FixedClock clock{Instant(std::chrono::seconds(1'800'000'000))};
    Instant start = clock.nowInstant();
    // Timers count microseconds from `start` while the model reads `clock`. These two functions
    // keep them together: advancing by 45 s sets the clock to `start` + 45 s.
    platform::FakeTimerSource timers{platform::FakeTimerSource::Clock{
        [this] { return std::chrono::duration_cast<std::chrono::microseconds>(clock.nowInstant() - start); },
        [this](std::chrono::microseconds at) { clock.set(start + at); }}};
    // Fills three of the model's ports at once, which is why preferences, presence and the voice
    // snapshot are all checked on this one object.
    FakeWorld world;
    FakeMemory memory;
    StandInMailController mail;
    // Has a clock of its own, set to the starting time, which advance() does not move.
    zivo::testing::InMemoryReminders reminders{std::make_shared<FixedClock>(clock.now())};
    FakeBuddyVoice buddy;
    // Declared after the channels and fakes it refers to, so it is destroyed before them.
    std::unique_ptr<HomeModel> model;
    std::vector<std::string> calls;
    std::map<std::string, Answer> answers;
    std::map<std::string, Json> values;
    QStringList rooms;
};

}  // namespace zivo::assistant
