/*
 * Drives `StatusActions` with readers, a session and work queues that the test controls, and
 * compares each spoken answer word for word. A test sets fields on the fixture's readers or
 * session, then `settle` performs one action, empties both work queues, drains the Qt events and
 * hands back the single answer as a success flag and a message. The actions work on the fixture's
 * own readers, so a field changed between two calls shows in the next answer. What the readers and
 * the session recorded then shows whether a refused request stopped before reaching them.
 */
#include "host/services/desktop_control/status/status_actions.h"

#include "channels/channel_values.h"
#include "testing/desktop_control/fake_desktop_session.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <deque>

namespace zivo::host::desktop_control {
namespace {

// Readers as the test sets them; volume and focus requests are recorded.
class FakeStatusReaders final : public StatusReaders {
public:
    // Empty stands for a computer without a battery. The empty `disk`, `sink` and `light` below
    // likewise stand for a reading that could not be made.
    std::optional<PowerSource> power;
    std::optional<StorageReading> disk;
    NetworkState net;
    std::optional<SinkState> sink = SinkState{30, false};
    std::optional<BacklightDevice> light;
    // Returned by `setBrightness` only after the value is recorded, so a failed write still
    // appears in `brightnessWritten`.
    bool brightnessWrites = true;
    bool focusWorks = true;
    std::vector<VolumeRequest> volumeRequests;
    std::vector<long long> brightnessWritten;
    std::vector<bool> focusTurned;

    std::optional<PowerSource> battery() override { return power; }
    std::optional<StorageReading> storage() override { return disk; }
    NetworkState network() override { return net; }
    // The request is recorded before the sink is looked at, so a request that ends in no answer is
    // counted too. The answer comes from `volumeChange`, not from a rule of the fake's own, so the
    // percent and mute results in the volume table depend on it.
    QCoro::Task<std::optional<VolumeReading>> volume(VolumeRequest request) override {
        volumeRequests.push_back(request);
        if (!sink) co_return std::nullopt;
        co_return volumeChange(request, *sink).answer;
    }
    std::optional<BacklightDevice> backlight() override { return light; }
    bool setBrightness(const BacklightDevice&, long long value) override {
        brightnessWritten.push_back(value);
        return brightnessWrites;
    }
    QCoro::Task<bool> focus(bool on) override {
        focusTurned.push_back(on);
        co_return focusWorks;
    }
    QString focusFolder() const override { return QStringLiteral("/srv/zivo/focus"); }
};

// Work held until the test runs it, so it can see what is answered where.
class ManualWorkers final : public StatusWorkers {
public:
    // Two queues stand in for the worker threads and the main thread. Nothing runs when it is
    // queued, so a test can stop between the read and the answer.
    std::deque<std::function<void()>> off;
    std::deque<std::function<void()>> main;
    void offMain(std::function<void()> work) override { off.push_back(std::move(work)); }
    void onMain(std::function<void()> work) override { main.push_back(std::move(work)); }
    // Runs everything on the calling thread until both queues are empty. Main work is taken only
    // while `off` is empty: a storage read runs first, queues its answer on `main`, and the next
    // turn of the loop takes that. Each piece is moved out and popped before it runs, so it may
    // queue more work.
    void runAll() {
        while (!off.empty() || !main.empty()) {
            auto& queue = off.empty() ? main : off;
            auto work = std::move(queue.front());
            queue.pop_front();
            work();
        }
    }
};

// The session, readers, workers and `allowed` are declared before `actions`, so they are built
// first and destroyed last. Two lambdas here capture `this`, so a fixture has to stay where it was
// built for as long as work is queued.
struct Fixture {
    FakeDesktopSession session;
    FakeStatusReaders readers;
    ManualWorkers workers;
    bool allowed = true;
    // Held by pointer so that a test can destroy the actions while their work is still queued. The
    // 7 matches the process id of the “Zivo” entry in the tests below, which the answers treat as
    // not being an app to list or hide.
    std::unique_ptr<StatusActions> actions =
        std::make_unique<StatusActions>(StatusActions::Parts{session, readers, workers, [this] { return allowed; }, 7});
    std::vector<engine::EncodableMap> answers;

    // The kind is passed twice, as its own argument and inside the map. A map without a kind is
    // performed with an empty one.
    void perform(const engine::EncodableMap& action) {
        testing::ensureQtApp();
        const QString kind = channels::values::optionalTextField(action, "kind").value_or(QString());
        actions->perform(kind, action, [this](engine::EncodableMap answer) { answers.push_back(std::move(answer)); });
    }
    // The one answer after every piece of work has run.
    std::pair<bool, QString> settle(const engine::EncodableMap& action) {
        // Earlier answers are dropped first, so the count below covers this action alone.
        answers.clear();
        perform(action);
        // The queues go first and the Qt events second, so an answer that comes by way of the
        // event loop is in before the count is checked.
        workers.runAll();
        testing::drainEvents();
        // Both a missing answer and a second one fail here. The check does not end the function,
        // so the next line returns an empty failure instead of indexing an empty vector.
        EXPECT_EQ(answers.size(), 1u);
        if (answers.size() != 1) return {false, QString()};
        return {channels::values::boolField(answers[0], "success").value_or(false),
                channels::values::optionalTextField(answers[0], "message").value_or(QString())};
    }
};

// Each value goes in as text, which is why the cases write levels, steps and switches as “49.5”,
// “20” and “true”.
engine::EncodableMap action(std::initializer_list<std::pair<const char*, const char*>> entries) {
    engine::EncodableMap map;
    for (const auto& [key, value] : entries) map.set(QString::fromUtf8(key), QString::fromUtf8(value));
    return map;
}

// Without an id the app has no desktop entry and can be known by its name alone. With one, the
// entry carries the id and the same name, and its other fields stay empty.
RunningApp app(std::int64_t pid, const char* name, const char* id = nullptr, bool hidden = false) {
    RunningApp running;
    running.pid = pid;
    running.name = QString::fromUtf8(name);
    if (id != nullptr) running.entry = DesktopEntry{QString::fromUtf8(id), running.name, {}, {}, {}, {}, {}, {}};
    running.hidden = hidden;
    return running;
}

// One fixture is used throughout, so the readings build up: the battery is absent for the first
// battery request and present for the later ones.
TEST(StatusActions, ReportsReadFromTheReaders) {
    Fixture f;
    // Sizes are spoken in decimal gigabytes without the fraction: 42,400,000,000 bytes is 42.4 GB
    // and is answered as 42 GB.
    f.readers.disk = StorageReading{42'400'000'000, 500'000'000'000};
    f.readers.net = {true, true, QStringLiteral("Home"), false, true};
    // Process 7 is left out of the answer and the two Text Editor processes count once. “firefox”
    // is expected first although it comes later in this list, and although a capital T sorts
    // before a small f in plain character order.
    f.session.running = {app(7, "Zivo"), app(12, "Text Editor"), app(13, "firefox"), app(14, "Text Editor")};
    EXPECT_EQ(f.settle(action({{"kind", "running_apps"}})),
              std::pair(true, QStringLiteral("Running apps: firefox and Text Editor.")));
    EXPECT_EQ(f.settle(action({{"kind", "battery"}})),
              std::pair(true, QStringLiteral("This computer has no battery.")));
    // 80 of 100 gives 80%. The final 90 is minutes left: an hour and a half, spoken as about 2
    // hours.
    f.readers.power = PowerSource{80, 100, false, false, false, 90};
    EXPECT_EQ(f.settle(action({{"kind", "battery"}})),
              std::pair(true, QStringLiteral("Battery is at 80%, about 2 hours left.")));
    EXPECT_EQ(f.settle(action({{"kind", "storage"}})),
              std::pair(true, QStringLiteral("You have 42 GB free of 500 GB.")));
    EXPECT_EQ(f.settle(action({{"kind", "network"}})), std::pair(true, QStringLiteral("Connected to Wi-Fi “Home”.")));
    // The combined report puts volume, battery, storage and network into one message, in that
    // order.
    EXPECT_EQ(f.settle(action({{"kind", "mac_status"}})),
              std::pair(true, QStringLiteral("Volume 30%. Battery 80%, about 2 hours left. 42 GB free. "
                                             "Connected to Wi-Fi “Home”.")));
    // With three readings gone, the storage request alone fails, while the combined report drops
    // the missing parts and still succeeds with the network sentence.
    f.readers.disk.reset();
    f.readers.power.reset();
    f.readers.sink.reset();
    EXPECT_EQ(f.settle(action({{"kind", "storage"}})),
              std::pair(false, QStringLiteral("The system couldn’t read your storage.")));
    EXPECT_EQ(f.settle(action({{"kind", "mac_status"}})),
              std::pair(true, QStringLiteral("Connected to Wi-Fi “Home”.")));
}

// Steps through the two queues by hand where `settle` would empty them in one go. For each of
// these kinds, performing the action may only queue a single read, with no answer yet.
TEST(StatusActions, BlockingReadsRunOnTheWorkersAndAnswerOnTheMainThread) {
    for (const char* kind : {"storage", "network", "mac_status"}) {
        SCOPED_TRACE(kind);
        Fixture f;
        f.perform(action({{"kind", kind}}));
        EXPECT_TRUE(f.answers.empty());
        // A fatal check, because taking the front of an empty queue on the next line would be
        // undefined behaviour.
        ASSERT_EQ(f.workers.off.size(), 1u);
        f.workers.off.front()();
        f.workers.off.pop_front();
        // Read, but the answer waits for the main thread.
        EXPECT_TRUE(f.answers.empty());
        // The finished read has to leave exactly one piece of work for the main thread, and only
        // running that may produce the answer.
        ASSERT_EQ(f.workers.main.size(), 1u);
        f.workers.runAll();
        testing::drainEvents();
        EXPECT_EQ(f.answers.size(), 1u);
    }
}

// The queued read is still in the workers when the actions are destroyed, and it is then run. It
// must neither answer nor touch the destroyed object.
TEST(StatusActions, WorkFinishingAfterTheCarrierIsGoneIsNotAnswered) {
    Fixture f;
    f.perform(action({{"kind", "storage"}}));
    f.actions.reset();
    f.workers.runAll();
    EXPECT_TRUE(f.answers.empty());
}

TEST(StatusActions, VolumeRequestsAndTheirRefusals) {
    struct Case {
        engine::EncodableMap action;
        std::optional<SinkState> sink;
        std::pair<bool, QString> answer;
    };
    // Setting a level above 0 also unmutes: 49.5 on a muted sink gives 50% with no word of muting,
    // whereas 0 leaves the mute on. Levels are parsed strictly, so a missing level, a leading
    // blank and 1e999, which is too big for a double, are all refused. Action words are compared
    // with their case, so “Up” is unknown. With no sink, a plain read and a change fail with
    // different messages.
    const Case cases[] = {
        {action({{"kind", "volume"}}), SinkState{30, true}, {true, "Volume is at 30% but muted."}},
        {action({{"kind", "volume"}, {"action", "set"}, {"level", "49.5"}}),
         SinkState{30, true},
         {true, "Volume is at 50%."}},
        {action({{"kind", "volume"}, {"action", "set"}, {"level", "0"}}),
         SinkState{30, true},
         {true, "Volume is at 0% but muted."}},
        {action({{"kind", "volume"}, {"action", "unmute"}}), SinkState{30, true}, {true, "Unmuted. Volume is at 30%."}},
        {action({{"kind", "volume"}, {"action", "mute"}}), SinkState{30, false}, {true, "Muted."}},
        {action({{"kind", "volume"}, {"action", "set"}}),
         SinkState{30, false},
         {false, "Tell me a volume level from 0 to 100."}},
        {action({{"kind", "volume"}, {"action", "set"}, {"level", " 5"}}),
         SinkState{30, false},
         {false, "Tell me a volume level from 0 to 100."}},
        {action({{"kind", "volume"}, {"action", "set"}, {"level", "1e999"}}),
         SinkState{30, false},
         {false, "Tell me a volume level from 0 to 100."}},
        {action({{"kind", "volume"}, {"action", "Up"}}),
         SinkState{30, false},
         {false, "I can set the volume, turn it up or down, or mute it."}},
        {action({{"kind", "volume"}}), std::nullopt, {false, "The system couldn’t read the volume."}},
        {action({{"kind", "volume"}, {"action", "up"}}),
         std::nullopt,
         {false, "The system couldn’t change the volume."}},
    };
    // Each case gets its own fixture, so no recorded request or changed sink carries over to the
    // next.
    for (const Case& c : cases) {
        Fixture f;
        f.readers.sink = c.sink;
        const auto answer = f.settle(c.action);
        SCOPED_TRACE(c.answer.second.toStdString());
        EXPECT_EQ(answer, c.answer);
    }
    // A refused request never reaches the sound server.
    Fixture f;
    // The sink is readable here, so an empty request list shows that the bad level itself stopped
    // the request.
    f.settle(action({{"kind", "volume"}, {"action", "set"}, {"level", "abc"}}));
    EXPECT_TRUE(f.readers.volumeRequests.empty());
}

// The rows share one light at 500 of 1000. Up without a step count writes 625, an eighth of the
// range more. Twenty steps down would pass the bottom and write 0. The fake records a write
// without moving `light`, so the second request starts from 500 again.
TEST(StatusActions, BrightnessMovesTheFirstBacklightOnlyWithTheOptIn) {
    Fixture f;
    f.readers.light = BacklightDevice{QStringLiteral("intel_backlight"), {}, 500, 1000};
    EXPECT_EQ(f.settle(action({{"kind", "brightness"}, {"direction", "up"}})),
              std::pair(true, QStringLiteral("Brightness up.")));
    EXPECT_EQ(f.settle(action({{"kind", "brightness"}, {"direction", "down"}, {"steps", "20"}})),
              std::pair(true, QStringLiteral("Brightness down.")));
    EXPECT_EQ(f.readers.brightnessWritten, (std::vector<long long>{625, 0}));

    f.readers.brightnessWrites = false;
    EXPECT_EQ(f.settle(action({{"kind", "brightness"}, {"direction", "up"}})),
              std::pair(false, QStringLiteral("The system couldn’t change the brightness.")));
    // The failed write above was recorded as well. It is cleared here so that the last check
    // covers just the refusals that follow: a wrong word, no opt-in and no backlight.
    f.readers.brightnessWritten.clear();
    EXPECT_EQ(f.settle(action({{"kind", "brightness"}, {"direction", "Up"}})),
              std::pair(false, QStringLiteral("Say brightness up or brightness down.")));
    f.allowed = false;
    EXPECT_FALSE(f.settle(action({{"kind", "brightness"}, {"direction", "up"}})).first);
    f.allowed = true;
    f.readers.light.reset();
    EXPECT_EQ(f.settle(action({{"kind", "brightness"}, {"direction", "up"}})),
              std::pair(false, QStringLiteral("Couldn’t prepare the brightness keys.")));
    EXPECT_TRUE(f.readers.brightnessWritten.empty());
}

TEST(StatusActions, DoNotDisturbTakesOnlyTrueOrFalse) {
    Fixture f;
    EXPECT_EQ(f.settle(action({{"kind", "focus"}, {"on", "true"}})),
              std::pair(true, QStringLiteral("Do Not Disturb is on.")));
    EXPECT_EQ(f.settle(action({{"kind", "focus"}, {"on", "false"}})),
              std::pair(true, QStringLiteral("Do Not Disturb is off.")));
    // The switch is taken as exact text: a capital, a digit, a synonym and an empty value are all
    // refused instead of being read as on or off.
    for (const char* on : {"True", "1", "yes", ""}) {
        EXPECT_EQ(f.settle(action({{"kind", "focus"}, {"on", on}})),
                  std::pair(false, QStringLiteral("Tell me whether to turn Do Not Disturb on or off.")));
    }
    EXPECT_FALSE(f.settle(action({{"kind", "focus"}})).first);
    // Compared before the failing request below, which adds a third entry. Exactly two entries
    // show that none of the refused values reached the reader.
    EXPECT_EQ(f.readers.focusTurned, (std::vector<bool>{true, false}));
    f.readers.focusWorks = false;
    const auto failed = f.settle(action({{"kind", "focus"}, {"on", "true"}}));
    EXPECT_FALSE(failed.first);
    // The hint names the folder the readers look in.
    EXPECT_EQ(failed.second, QStringLiteral("Create two workflows named “Zivo Focus On” and “Zivo Focus Off” in "
                                            "/srv/zivo/focus that turn Do Not Disturb on and off, then try again."));
}

TEST(StatusActions, HideFindsTheAppByKeyNameOrEntry) {
    struct Case {
        engine::EncodableMap action;
        std::pair<bool, QString> answer;
        std::vector<std::int64_t> hidden;
    };
    // A key or a name can find the app, and hiding covers all its processes, here 20 and 21. Names
    // are trimmed, compared without case and may end in “.app”. An app already hidden is a success
    // with no request. A blank name, a key that is not known and a name of 81 letters are refused
    // before any search. The temporary string behind `c_str()` lasts until `action` has copied it.
    const Case cases[] = {
        {action({{"kind", "hide_app"}, {"app", "safari"}}), {true, "Hid Firefox ESR."}, {20, 21}},
        {action({{"kind", "hide_app"}, {"app_name", "  FIREFOX esr.app "}}), {true, "Hid Firefox ESR."}, {20, 21}},
        // Found by the entry's generic name; the answer names the app running.
        {action({{"kind", "hide_app"}, {"app_name", "Text Editor"}}), {true, "Hid gedit."}, {22}},
        {action({{"kind", "hide_app"}, {"app_name", "Files"}}), {true, "Files is already hidden."}, {}},
        {action({{"kind", "hide_app"}, {"app_name", "Zivo"}}), {false, "Zivo isn’t running."}, {}},
        {action({{"kind", "hide_app"}, {"app_name", "Calculator"}}), {false, "Calculator isn’t running."}, {}},
        {action({{"kind", "hide_app"}, {"app", "nope"}}), {false, "Tell me which app to hide."}, {}},
        {action({{"kind", "hide_app"}, {"app_name", "   "}}), {false, "Tell me which app to hide."}, {}},
        {action({{"kind", "hide_app"}, {"app_name", std::string(81, 'a').c_str()}}),
         {false, "Tell me which app to hide."},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.second.toStdString());
        Fixture f;
        f.session.running = {app(7, "Zivo"), app(20, "Firefox ESR", "firefox-esr.desktop"),
                             app(21, "Firefox ESR", "firefox-esr.desktop"), app(22, "gedit", "org.gnome.gedit.desktop"),
                             app(23, "Files", "org.gnome.Nautilus.desktop", true)};
        // Index 3 is gedit, process 22. Its generic name has to be set before the next line copies
        // the entry into the installed list, or that copy would lack it.
        f.session.running[3].entry->genericName = QStringLiteral("Text Editor");
        f.session.installed = {f.session.running[1].entry.value(), f.session.running[3].entry.value()};
        EXPECT_EQ(f.settle(c.action), c.answer);
        std::vector<std::int64_t> hidden;
        // The session records other kinds of request too, so only the hides are collected. Their
        // order is compared as well.
        for (const auto& request : f.session.requests) {
            if (request.kind == FakeDesktopSession::Request::Kind::hide) hidden.push_back(request.pid);
        }
        EXPECT_EQ(hidden, c.hidden);
    }
}

}  // namespace
}  // namespace zivo::host::desktop_control
