/*
 * Builds a HomeModel, its voice session and a WorkspaceModel over in-memory fakes, with a real
 * BackendClient that talks to the base URL given by the test. A test scripts the fakes, runs an
 * action and reads the results from the public members. Titles of confirmations and texts of
 * messages are collected, while the replies are taken from a queue filled beforehand. The order of
 * the members matters: the parts come first, then the client, then the models that use them.
 */
#pragma once

// A workspace over a scripted backend and a scripted host, with answers to
// its confirmations queued by the test.

#include "app/assistant/testing/home_model_seed.h"
#include "app/assistant/tests/controller_fakes.h"
#include "app/assistant/tests/turn_fakes.h"
#include "app/devices/bluetooth_channel_host.h"
#include "app/home/home_voice_session.h"
#include "app/home/workspace_model.h"
#include "app/reminders/testing/in_memory_reminders.h"
#include "testing/assistant/scripted_backend.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <deque>

namespace zivo::home {

class MemoryPreferences final : public assistant::Preferences {
public:
    std::optional<bool> boolValue(const QString& key) const override {
        const auto it = values.find(key);
        // A missing key gives nullopt, which keeps "never stored" apart from a stored false.
        return it == values.end() ? std::nullopt : std::optional(it->second);
    }
    QCoro::Task<void> setBool(QString key, bool value) override {
        // The task starts running when it is called and has no wait in it, so the value is stored
        // before the call returns, even if nobody awaits the task.
        values[key] = value;
        co_return;
    }
    std::optional<QString> textValue(const QString& key) const override {
        const auto it = texts.find(key);
        return it == texts.end() ? std::nullopt : std::optional(it->second);
    }
    QCoro::Task<void> setText(QString key, QString value) override {
        texts[key] = value;
        co_return;
    }
    std::map<QString, bool> values;
    std::map<QString, QString> texts;
};

// As a member, this makes sure that the Qt application exists before the members declared after it
// are built. It has to stay the first member of the fixture.
struct WithQtApp {
    WithQtApp() { zivo::testing::ensureQtApp(); }
};

class WorkspaceFixture {
public:
    explicit WorkspaceFixture(QUrl base) : client(std::move(base)) {
        // Built in the body, in this order, because the voice session and the workspace model both
        // take the finished home model.
        home = std::make_unique<assistant::HomeModel>(assistant::HomeModel::Ports{
            client, host, host, native, clock, timers, reminders.services(), preferences, world, memory, mail, world});
        voice = std::make_unique<HomeVoiceSession>(*home);
        model = std::make_unique<WorkspaceModel>(WorkspaceModel::Ports{*home, permissions, bluetooth, *voice});
        model->setDialogs(UserDialogs{[this](const QString& text) { messages.push_back(text); },
                                      [this](QString title, QString, QString) -> QCoro::Task<bool> {
                                          asked.push_back(title);
                                          // An empty queue counts as a refusal, so a question the
                                          // test did not plan for never goes ahead.
                                          const bool answer = answers.empty() ? false : answers.front();
                                          if (!answers.empty()) answers.pop_front();
                                          co_return answer;
                                      }});
    }
    // Disposing closes the client; the work still waiting on it (the loads
    // and the status refresh) then ends on the event loop, not with the test.
    ~WorkspaceFixture() {
        // Runs in the body because the members still exist here; they are destroyed after it, the
        // models before the client.
        home->dispose();
        zivo::testing::drainEvents();
    }

    void run(QCoro::Task<void> task) { zivo::testing::runTask(std::move(task), std::chrono::seconds(10)); }
    void online() {
        // Writes the state directly and sends no request, so a test can still count its requests
        // from zero.
        assistant::HomeModelSeed::seed(*home, [](assistant::HomeState& s) { s.online = true; });
    }

    WithQtApp app;
    assistant::FakeHost host;
    // `zivo/native`, `zivo/permissions` and `zivo/bluetooth`, each on its own.
    assistant::FakeHost native;
    assistant::FakeHost permissions;
    assistant::FakeHost bluetoothHost;
    devices::BluetoothChannelHost bluetooth{bluetoothHost};
    FixedClock clock{Instant{std::chrono::seconds(1'800'000'000)}};
    platform::FakeTimerSource timers;
    assistant::FakeWorld world;
    // Has a fixed clock of its own, set to the same instant, so clock must be declared before it.
    zivo::testing::InMemoryReminders reminders{std::make_shared<FixedClock>(clock.now())};
    assistant::FakeMemory memory;
    assistant::FakeMail mail;
    MemoryPreferences preferences;
    assistant::BackendClient client;
    std::unique_ptr<assistant::HomeModel> home;
    std::unique_ptr<HomeVoiceSession> voice;
    std::unique_ptr<WorkspaceModel> model;
    std::vector<QString> messages;
    std::vector<QString> asked;
    std::deque<bool> answers;
};

}  // namespace zivo::home
