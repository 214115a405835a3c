#pragma once

// The home window's start-up over a workspace fixture, with the backend's
// supervisor, the permission gate, the voice session and the reminder
// runtime's surroundings faked and recorded.

#include "app/base/async_latch.h"
#include "app/home/home_startup.h"
#include "app/home/tests/workspace_fixture.h"

#include <algorithm>
#include <stdexcept>

namespace zivo::home {

class FakeSupervisor final : public BackendSupervisor {
public:
    QCoro::Task<void> ensure() override {
        // Counted before the wait, so a test can see that the check has begun while it is still
        // held up.
        ++ensures;
        // Without a latch the task ends at once. The latch is not owned and must outlive the wait.
        if (starting) co_await starting->wait();
    }
    void dispose() override { ++disposals; }
    bool serving() const override { return serves; }
    std::optional<QString> dataProblem() const override { return problem; }
    void setListener(std::function<void()> then) override { listener = std::move(then); }
    // What the supervisor knows changed.
    void change(bool serving) {
        // Set before the listener runs, because a listener that asks serving() must get the new
        // answer.
        serves = serving;
        if (listener) listener();
    }
    bool serves = true;
    std::optional<QString> problem;
    std::function<void()> listener;
    // The backend still starting: the check ends once it is opened.
    AsyncLatch* starting = nullptr;
    int ensures = 0;
    int disposals = 0;
};

class FakeGate final : public PermissionGateApi {
public:
    // The gate shows itself only for a hold that was not dismissed before. With holds set and hold
    // "microphone=denied", a dismissedHold of "microphone=denied" gives false, and one of
    // "speech=denied" gives true.
    QCoro::Task<bool> start(bool handsFree, QString dismissedHold) override {
        ++starts;
        startedHandsFree = handsFree;
        startedDismissed = dismissedHold;
        // The call and its arguments are already recorded here, so a failing start can be checked
        // too. The exception reaches the caller when it awaits the task.
        if (fails) throw std::runtime_error("the host went away");
        shown = holds && hold != dismissedHold;
        // The listener hears of the gate before the awaiting caller gets the result.
        if (shown && listener) listener();
        co_return shown;
    }
    bool gated() const override { return shown; }
    // Lowers the gate without calling the listener, and leaves holds alone, so holdKey() still
    // names the hold afterwards.
    void close() override {
        shown = false;
        ++closes;
    }
    QString holdKey() const override { return holds ? hold : QString(); }
    std::optional<PermissionStates> snapshot() const override { return states; }
    void setMailConnector(bool on) override { mailConnector = on; }
    void setListener(std::function<void()> then) override { listener = std::move(then); }
    void dispose() override { disposed = true; }
    // A new snapshot from the host.
    void change(PermissionStates next) {
        states = std::move(next);
        if (listener) listener();
    }

    bool holds = false;                                  // what start finds
    QString hold = QStringLiteral("microphone=denied");  // what holds, while it holds
    // Unset until start() is called, which tells "never started" from "started with false".
    std::optional<bool> startedHandsFree;
    QString startedDismissed;
    bool shown = false;  // the checklist is shown
    int closes = 0;
    bool fails = false;
    std::optional<PermissionStates> states;
    // Unset until the connector is reported, so a test can tell silence from a reported false.
    std::optional<bool> mailConnector;
    std::function<void()> listener;
    int starts = 0;
    bool disposed = false;
};

class FakeSurroundings final : public HomeSurroundings {
public:
    void attach(HomeEvents* to) override { events = to; }
    QCoro::Task<bool> requestNotifications() override {
        ++notificationRequests;
        co_return true;
    }
    void buddyLog(const QString& line) override { log.push_back(line); }
    void showMainWindow() override { ++shownMainWindow; }
    std::optional<ShownDelivery> shownDelivery() const override { return shown; }
    void openDelivery(HomeDelivery delivery) override { deliveries.push_back(std::move(delivery)); }

    // Null until attach() is called; not owned. A test can use it to send events as the
    // surroundings would.
    HomeEvents* events = nullptr;
    int notificationRequests = 0;
    QStringList log;
    int shownMainWindow = 0;
    std::optional<ShownDelivery> shown;
    std::vector<HomeDelivery> deliveries;
};

// Only toggleVoice is recorded, and the other actions do nothing. Entries with the same index in
// toggles and remembered belong to one call.
class RecordingVoice final : public VoiceSession {
public:
    void toggleTalk() override {}
    void enterControl() override {}
    void exitControl() override {}
    void toggleVoice(bool on, bool remember) override {
        toggles.push_back(on);
        remembered.push_back(remember);
    }
    void previewVoice() override {}
    void setLiveConversation(bool) override {}
    void setBargeIn(bool) override {}
    std::vector<bool> toggles;
    std::vector<bool> remembered;
};

class StartupFixture {
public:
    explicit StartupFixture(QUrl base)
        : w(std::move(base)),
          startup(HomeStartup::Ports{*w.home, *w.model, w.host, w.preferences, voice, supervisor, gate, surroundings,
                                     w.mail, w.memory, w.clock, w.timers, nullptr, &buddy}) {
        // The observer captures this, so the fixture must stay where it was built.
        w.client.setRequestObserver(
            [this](const QString&, const QString& path, const std::optional<Json>&) { sent.push_back(path); });
    }

    // How many requests for `path` the window sent.
    int sentTo(const QString& path) const { return int(std::count(sent.begin(), sent.end(), path)); }

    // Mounts and waits until the data load has ended.
    void mountAndLoad() {
        startup.mount();
        // The home may not be busy yet right after mounting, so idle alone would not prove that
        // the load ran; the ensure() call must have been seen as well.
        zivo::testing::waitUntil([this] { return supervisor.ensures > 0 && !w.home->state().busy; });
        // Gives work that follows the load some time on the event loop before the test looks at
        // the results.
        zivo::testing::pumpFor(std::chrono::milliseconds(50));
    }
    const std::vector<assistant::ChatEntry>& chat() const { return w.home->state().messages; }

    WorkspaceFixture w;
    FakeSupervisor supervisor;
    FakeGate gate;
    FakeSurroundings surroundings;
    RecordingVoice voice;
    assistant::FakeBuddyVoice buddy;
    // Declared after the parts handed to it, so they are built before it and destroyed after it.
    HomeStartup startup;
    std::vector<QString> sent;
};

}  // namespace zivo::home
