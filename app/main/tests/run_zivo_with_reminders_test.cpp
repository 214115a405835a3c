/*
 * Starts the whole app on a fixture of fakes and checks what reaches the host, the notification
 * plug-in, the storage and the delivery. The fakes share one clock, and the timer source moves it,
 * so a test reaches a due time by advancing the timers and then draining the events. Each test
 * builds its platform with platform(), starts the app through runTask() and looks at the recorded
 * state afterwards.
 */
#include "app/main/run_zivo_with_reminders.h"

#include "app/base/background_task.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/delivery/delivery_scope.h"
#include "app/main/reminders/desktop_view_scope.h"
#include "app/main/reminders/reminder_runtime.h"
#include "app/main/reminders/tests/runtime_fixture.h"
#include "app/main/reminders/zivo_scope.h"
#include "app/voice/held_dictation.h"
#include "app/voice/zivo_buddy_speaker.h"
#include "channels/native_channel.h"
#include "engine/engine.h"
#include "testing/recognition/fake_speech_recognizer.h"
#include "testing/speech/fake_text_to_speech.h"

#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zivo::main {
namespace {

using reminders::AppPlatform;
using reminders::DesktopViewScope;
using reminders::ReminderRuntime;
using reminders::ZivoScope;
using reminders::ZivoServices;
using zivo::testing::runTask;
using namespace std::chrono_literals;
using engine::EncodableMap;
using engine::EncodableValue;
using reminders::testing::at;
using zivo::testing::drainEvents;
using zivo::testing::waitUntil;
namespace method = channels::native::host_method;
namespace key = channels::native::key;

// The whole app start on an engine with desktop views, offscreen: a host
// fake on `zivo/native`, a document seeded with twelve open reminders and a
// completed one, and every outside service in memory on one fixed clock.
class ReminderRuntimeTest : public ::testing::Test {
protected:
    // The host's answer names the three views by the ids the engine gave them, so the views are
    // added first.
    void SetUp() override {
        engine.setMultiViewEnabled(true);
        strip = engine.addView(new QWidget).value();
        popup = engine.addView(new QWidget).value();
        entrance = engine.addView(new QWidget).value();
        host.answer(QString::fromLatin1(method::kAttachDesktopViews),
                    EncodableValue(EncodableMap{
                        {key::kStripViewId, strip}, {key::kPopupViewId, popup}, {key::kEntranceViewId, entrance}}));
        seedDocument();
    }

    // Deletes the view widgets while the engine, the fakes and the log are still there, since
    // members are destroyed only after TearDown().
    void TearDown() override {
        for (auto id : {strip, popup, entrance}) delete engine.view(id);
    }

    LocalDateTime in(Microseconds offset) const { return zone.fromInstant(clock->nowInstant() + offset); }

    // Twelve reminders due 10, 11, ... 21 minutes from now, given latest
    // first, and one completed.
    void seedDocument() {
        // The storage moves into the store, so the raw pointer is the way back to the text it
        // wrote; it is read while `seeding` still lives.
        auto scratch = std::make_unique<reminders::testing::CountingStorage>();
        auto* writer = scratch.get();
        auto seeding = runTask(documents::ZivoStore::open(std::move(scratch), clock));
        QList<reminders::Reminder> list;
        // Counts down, so r11, due in 21 minutes, comes first and r0, due in 10, last; a menu that
        // merely kept this order would fail.
        for (int i = 11; i >= 0; --i)
            list << reminders::testing::reminder(QStringLiteral("r%1").arg(i), in(10min + i * 1min));
        // Due before all the others, so it would take the first menu row if completed reminders
        // were not left out.
        list << reminders::testing::reminder(QStringLiteral("done"), in(1min))
                    .copyWith({.completedAt = std::optional<LocalDateTime>(in(-1min))});
        runTask(seeding->reminders().upsertAll(list));
        document = writer->document;
    }

    // Builds a fresh platform on the seeded text. The plug-in and the timers stay with the
    // fixture; the storage goes to the app, and the fixture keeps a pointer to it for the read
    // counts.
    AppPlatform platform() {
        AppPlatform p;
        p.notifications = &plugin;
        auto owned = std::make_unique<reminders::testing::CountingStorage>(document);
        storage = owned.get();
        p.storage = std::move(owned);
        p.clock = clock;
        p.timers = &timers;
        p.textToSpeech = std::make_unique<platform::FakeTextToSpeech>();
        p.recognizer =
            std::make_unique<platform::FakeSpeechRecognizer>(std::make_shared<platform::FakeSpeechRecognizer::State>());
        // The log is captured as a shared pointer, so the fixture reads the same one the delivery
        // writes to.
        p.makeDelivery = [log = log, clock = clock](ZivoServices& services) {
            return std::make_unique<reminders::testing::RecordingDelivery>(log, &services, clock);
        };
        return p;
    }

    std::vector<desktop::testing::HostCall> calls(const char* name) const {
        return host.callsOf(QString::fromLatin1(name));
    }

    QDateTime wallNow() const {
        return QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(clock->nowInstant().time_since_epoch()).count());
    }

    const LocalZone zone = LocalZone::system();
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(at("2026-03-10T09:00"));
    // The source reads its time from `clock` and can set it, so code that asks the clock and code
    // that waits on a timer agree after an advance.
    platform::FakeTimerSource timers{{[this] { return clock->nowInstant().time_since_epoch(); },
                                      [this](std::chrono::microseconds time) { clock->set(Instant{time}); }}};
    platform::InMemoryNotificationsPlugin plugin{[this] { return wallNow(); }};
    std::optional<QString> document;
    reminders::testing::CountingStorage* storage = nullptr;
    std::shared_ptr<reminders::testing::DeliveryLog> log = std::make_shared<reminders::testing::DeliveryLog>();
    // Declared before `host`, which is built from this engine's messenger; members are made in
    // this order and destroyed in reverse.
    engine::Engine engine;
    desktop::testing::FakeNativeHost host{engine.hostMessenger()};
    engine::ViewId strip = 0, popup = 0, entrance = 0;
};

TEST_F(ReminderRuntimeTest, AnOffscreenStartReconcilesAndKeepsTheHostInStep) {
    ReminderRuntime* runtime = runTask(runZivoWithReminders(engine, platform()));
    ASSERT_NE(runtime, nullptr);
    drainEvents();

    // Reconciled: every open reminder has its notifications scheduled.
    EXPECT_TRUE(plugin.initializedWith().has_value());
    QSet<int> scheduledFor;
    for (const auto& [id, pending] : plugin.pending()) scheduledFor.insert(id);
    // A lower bound of one for each of the twelve open reminders, which leaves room for more than
    // one each.
    EXPECT_GE(scheduledFor.size(), 12);

    // The menu: the ten earliest open reminders, earliest first, due in
    // milliseconds since the epoch.
    const auto menus = calls(method::kSetMenuReminders);
    ASSERT_FALSE(menus.empty());
    // The last call holds the menu as it stands after the start; r10 and r11 fall beyond its ten
    // rows.
    const auto& rows = *menus.back().args.asMap()->find(QString::fromLatin1(key::kReminders))->asList();
    ASSERT_EQ(rows.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const EncodableMap& row = *rows[i].asMap();
        EXPECT_EQ(*row.find(QString::fromLatin1(key::kId))->asString(), QStringLiteral("r%1").arg(i));
        // The clock has not moved since 09:00, so r0 is due at 09:10 and r9 at 09:19.
        const auto due = std::chrono::floor<std::chrono::milliseconds>(clock->nowInstant() + 10min + i * 1min);
        EXPECT_EQ(row.find(QString::fromLatin1(key::kDue))->asNumber(),
                  static_cast<double>(due.time_since_epoch().count()));
    }

    const auto visible = calls(method::kSetBuddyVisible);
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0].args.asMap()->find(QString::fromLatin1(key::kVisible))->asBool(), true);
    EXPECT_TRUE(buddy_stage::ActiveBuddy::instance().enforceSingle());
    EXPECT_EQ(log->starts, 1);

    // Each panel shows the delivery's view inside the desktop views' scope.
    for (auto id : {strip, popup, entrance}) {
        const auto* scope = engine.view(id)->findChild<DesktopViewScope*>();
        ASSERT_NE(scope, nullptr);
        EXPECT_EQ(&ZivoScope::of(scope->child()), runtime->services());
        EXPECT_EQ(&delivery::DeliveryScope::read(scope->child()), &runtime->delivery()->controller());
        EXPECT_EQ(scope->child()->locale().language(), QLocale::English);
    }

    // The pre-roll, seven seconds before the earliest due time.
    timers.advance(10min - 7s - 1ms);
    drainEvents();
    EXPECT_TRUE(log->preRolls.empty());
    timers.advance(1ms);
    drainEvents();
    EXPECT_EQ(log->preRolls, std::vector<QString>{QStringLiteral("r0")});
}

TEST_F(ReminderRuntimeTest, EveryNotificationCarriesAPictureOfTheBuddyAsHeIsDressed) {
    // Keeps Qt's standard paths away from the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir pictures;
    AppPlatform withPictures = platform();
    withPictures.snapshot = std::make_unique<buddy::MascotSnapshot>(pictures.path());
    runTask(runZivoWithReminders(engine, std::move(withPictures)));
    drainEvents();
    ASSERT_FALSE(plugin.pending().empty());
    for (const auto& [id, pending] : plugin.pending()) {
        ASSERT_TRUE(pending.request.details.attachmentPath) << id;
        const QImage picture(*pending.request.details.attachmentPath);
        EXPECT_EQ(picture.size(), QSize(240, 300)) << id;
    }
    // The settings' character (the boy by default) in his outfit.
    EXPECT_TRUE(QFileInfo::exists(pictures.path() + QStringLiteral("/zivo_buddy_boy_none_tshirt_none.png")))
        << QDir(pictures.path()).entryList().join(u' ').toStdString();
}

TEST_F(ReminderRuntimeTest, TwoOverlappingResumesRunOneReloadAndReconcile) {
    ReminderRuntime* runtime = runTask(runZivoWithReminders(engine, platform()));
    drainEvents();
    // The start itself reads the storage, so the test counts from here.
    const int reads = storage->reads;
    // A write in flight keeps the first resume's reload waiting.
    storage->holdWrites = true;
    // Run in the background, as a save that is held would keep runTask() waiting.
    runInBackground(runtime->store().save(), QStringLiteral("save"));
    runtime->glue()->didChangeAppLifecycleState(Qt::ApplicationActive);
    runtime->glue()->didChangeAppLifecycleState(Qt::ApplicationActive);
    drainEvents();
    // Both resumes are in and neither has read: the reload waits for the save.
    EXPECT_EQ(storage->reads, reads);
    storage->releaseWrites();
    ASSERT_TRUE(waitUntil([&] { return storage->reads > reads; }));
    // Leaves time for a second reload to show up; right after the wait the count could be right
    // merely because the second had not begun.
    zivo::testing::pumpFor(50ms);
    EXPECT_EQ(storage->reads, reads + 1);
    // The delivery hears of both resumes, though only one reload ran.
    EXPECT_EQ(log->resumes, 2);
}

TEST_F(ReminderRuntimeTest, StartingTwiceIsAProgrammingErrorNamingTheField) {
    ReminderRuntime* runtime = runTask(runZivoWithReminders(engine, platform()));
    voice::testing::SilentDictation dictation;
    reminders::testing::RecordingSpeaker speaker;
    // The first start has set the runtime up, so this one must throw, and its message has to
    // contain "services".
    try {
        runTask(runtime->start(true, dictation, speaker));
        FAIL() << "a second start went through";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("services"), std::string::npos) << error.what();
    }
}

TEST_F(ReminderRuntimeTest, WithoutDesktopViewsTheAppStillStartsButNothingIsPlaced) {
    // An empty answer in place of the three view ids makes this a host without desktop views.
    host.answer(QString::fromLatin1(method::kAttachDesktopViews), EncodableValue());
    ReminderRuntime* runtime = runTask(runZivoWithReminders(engine, platform()));
    drainEvents();
    EXPECT_FALSE(runtime->services()->desktop);
    EXPECT_FALSE(buddy_stage::ActiveBuddy::instance().enforceSingle());
    EXPECT_TRUE(calls(method::kSetBuddyVisible).empty());
    // The menu does not depend on the panels, so it is still sent.
    EXPECT_FALSE(calls(method::kSetMenuReminders).empty());
    EXPECT_EQ(engine.view(strip)->findChild<DesktopViewScope*>(), nullptr);
}

TEST_F(ReminderRuntimeTest, TheRemindersSpeakAndDictateInTheBuddysOwnVoice) {
    ReminderRuntime* runtime = runTask(runZivoWithReminders(engine, platform()));
    drainEvents();
    EXPECT_NE(dynamic_cast<voice::ZivoBuddySpeaker*>(&runtime->services()->speaker), nullptr);
    EXPECT_NE(dynamic_cast<voice::HeldDictation*>(&runtime->services()->dictation), nullptr);
    ASSERT_NE(voice::sharedCloudVoice(), nullptr);
    // A host without the voice channel: the line is over at once, the gate open again.
    runTask(runtime->services()->speaker.say(QStringLiteral("Time to stretch"), true));
    EXPECT_EQ(voice::BuddyVoiceGate::instance().holds(), 0);
}

}  // namespace
}  // namespace zivo::main
