/*
 * Drives the status item end to end over fake voice, desktop and time parts. Each test calls
 * start, opens the menu through find, triggers an action by its title and then looks at what came
 * out: commands on the voice channel, events held by the desktop bridge, alerts, questions, quits
 * or the autostart file. Channel traffic is queued, so a test calls settle before it compares what
 * was sent.
 */
#include "host/services/menu_bar/zivo_menu_bar.h"

#include "engine/engine.h"
#include "engine/method_channel.h"
#include "testing/host_panels/fake_desktop.h"
#include "testing/host_voice/fake_voice_parts.h"
#include "testing/qt/fake_clock.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zivo::host {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::MethodResponse;

// The status item alone on an engine's messenger, over the voice service and
// the desktop bridge it reads, each with fake parts; a plain widget stands in
// for the main window it presents.
class MenuBarTest : public ::testing::Test {
protected:
    // With this attribute show and hide still change isVisible, which the tests read, but no
    // window appears on the screen.
    MenuBarTest() { window.setAttribute(Qt::WA_DontShowOnScreen); }

    // Builds the parts in the order they need each other: the desktop bridge takes the defaults
    // and the login item, and the menu bar takes the voice service and the bridge. Until this has
    // run, those pointers are empty, so it comes first in every test. The closing settle clears
    // deliveries queued during the building.
    void start() {
        VoiceParts parts;
        parts.clock = &clock;
        parts.timers = &timers;
        parts.apps = &apps;
        parts.ownPid = ownPid;
        parts.ear = voiceParts.ear();
        parts.reply = voiceParts.reply();
        parts.hud = voiceParts.hudView();
        voiceService = std::make_unique<ZivoVoice>(engine.hostMessenger(), std::move(parts));
        defaults = std::make_unique<HostDefaults>(directory.filePath(QStringLiteral("Zivo/defaults.json")));
        loginItem = std::make_unique<desktop::LoginItem>(autostartPath(), QStringLiteral("/opt/Zivo App/bin/Zivo"));
        desktop::DesktopServices desktopServices;
        desktopServices.system = {&displays, &windowSystem, &pointer, &apps, &timers, ownPid, &compositing};
        desktopServices.defaults = defaults.get();
        desktopServices.loginItem = loginItem.get();
        desktopBridge = std::make_unique<desktop::ZivoDesktop>(desktopServices);
        desktopBridge->attach(engine, window);
        MenuBarServices services;
        services.loginItem = loginItem.get();
        // Reads the same `now` that the fake timers move, so the icon's idea of time agrees with
        // the voice service's.
        services.uptime = [this] { return std::chrono::duration<double>(now).count(); };
        services.now = [this] { return wallNow; };
        services.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        services.zone = QTimeZone::utc();
        // Recorded as "title: text" in place of the message box, which would block the test until
        // someone closed it.
        services.alert = [this](const QString& title, const QString& text) { alerts.push_back(title + ": " + text); };
        // `answer` is read when the question is asked, not when the lambda is made, so a test can
        // refuse one quit and allow the next.
        services.confirm = [this](const QString& title, const QString& text) {
            questions.push_back(title + ": " + text);
            return answer;
        };
        services.quit = [this] { ++quits; };
        menuBar = std::make_unique<ZivoMenuBar>(
            voiceService.get(), [this] { window.show(); }, *desktopBridge, std::move(services));
        settle();
    }

    ZivoMenuBar& bar() { return *menuBar; }
    ZivoVoice& voiceState() { return *voiceService; }
    // Opens the menu as a click on the item does and answers its actions.
    QList<QAction*> open() {
        bar().menuNeedsUpdate();
        return bar().menu().actions();
    }
    // Reopens the menu on each call, which clears the old actions, so a pointer from an earlier
    // call must not be used after the next one. Trimming also removes the em space of indented
    // rows, so titles are given bare. A missing title fails the test and gives null.
    QAction* find(const QString& title) {
        for (QAction* action : open()) {
            if (action->text().trimmed() == title) {
                return action;
            }
        }
        ADD_FAILURE() << "no item " << title.toStdString();
        return nullptr;
    }
    // The voice channel as the app sees it.
    void listenToVoice() {
        voice = std::make_unique<engine::MethodChannel>(engine.appMessenger(), QStringLiteral("zivo/voice"));
        voice->setMethodCallHandler([this](const engine::MethodCall& c, auto result) {
            // Keeps a call as "method:argument", such as "menuCommand:control". The argument is
            // read as a string, so this handler suits only calls that carry one.
            commands.push_back(c.method + ":" + *c.arguments.asString());
            result->success();
        });
    }
    // Calls the desktop bridge as the app does and waits for the answer.
    MethodResponse callNative(const QString& method, const EncodableValue& args = {}) {
        engine::MethodChannel native(engine.appMessenger(), QStringLiteral("zivo/native"));
        std::optional<MethodResponse> answer;
        native.invokeMethod(method, args, [&](const MethodResponse& r) { answer = r; });
        zivo::testing::waitUntil([&] { return answer.has_value(); });
        // If the wait ends with no answer, the caller gets an error response rather than an empty
        // optional.
        return answer.value_or(MethodResponse::error(QStringLiteral("test-timeout")));
    }
    // Lets every queued delivery run.
    void settle() {
        // First waits until the messenger has nothing pending, then runs Qt's own event queue for
        // whatever those deliveries posted there.
        zivo::testing::waitUntil([this] { return engine.messenger().pendingDeliveries() == 0; });
        QCoreApplication::processEvents();
    }
    QString autostartPath() const { return directory.filePath(QStringLiteral("autostart/zivo.desktop")); }

    static constexpr std::int64_t ownPid = 4242;
    QTemporaryDir directory;
    // The single source of time for the timers, the voice clock and the uptime. It starts at 0 and
    // moves when the fake timers set it.
    platform::FakeTimerSource::Duration now{0};
    platform::FakeTimerSource timers{
        {[this] { return now; }, [this](platform::FakeTimerSource::Duration t) { now = t; }}};
    platform::FakeClock clock{[this] { return now; }, 1741942800000};
    testing::FakeVoiceParts voiceParts;
    testing::FakeDisplays displays;
    testing::FakePointer pointer;
    testing::FakeWindowSystem windowSystem;
    testing::FakeApps apps;
    testing::FakeCompositing compositing;
    // The wall clock for reminder titles. It is separate from `now` and stays at 9:00 unless a
    // test changes it.
    QDateTime wallNow{QDate(2025, 3, 14), QTime(9, 0), QTimeZone::utc()};
    std::vector<QString> alerts;
    int quits = 0;
    std::vector<QString> questions;
    bool answer = false;
    QWidget window;
    engine::Engine engine;
    // Members are destroyed in reverse order, so the menu bar goes before the bridge, the voice
    // service and the login item it points to. Its destructor still calls the voice service, so
    // this order must stay.
    std::unique_ptr<HostDefaults> defaults;
    std::unique_ptr<desktop::LoginItem> loginItem;
    std::unique_ptr<ZivoVoice> voiceService;
    std::unique_ptr<desktop::ZivoDesktop> desktopBridge;
    std::unique_ptr<ZivoMenuBar> menuBar;
    std::unique_ptr<engine::MethodChannel> voice;
    std::vector<QString> commands;
};

TEST_F(MenuBarTest, TheMenuIsRebuiltFromTheStateAtEachOpening) {
    start();
    EXPECT_NE(find("Talk to Zivo"), nullptr);
    // The same place in the menu must now offer to stop, which shows that the rows come from the
    // state at opening and not from the first build.
    voiceState().enterMode(QStringLiteral("talk"));
    voiceState().setEnabled(true);
    EXPECT_NE(find("Stop Conversation"), nullptr);
    // The switches show their state off as well as on.
    for (const char* title : {"Hands-free “Hi Zivo”", "Voice Control", "Start at Login"}) {
        EXPECT_TRUE(find(title)->isCheckable()) << title;
        EXPECT_FALSE(find(title)->isChecked()) << title;
    }

    // The due time travels as milliseconds since the epoch. 9:00 plus 3600 seconds is 10:00, which
    // the US English locale and the UTC zone given in start turn into "10:00 AM".
    callNative(
        QStringLiteral("setMenuReminders"),
        EncodableMap{{"reminders", EncodableList{EncodableMap{
                                       {"id", "r1"},
                                       {"title", "Tea"},
                                       {"due", static_cast<double>(wallNow.addSecs(3600).toMSecsSinceEpoch())}}}}});
    QAction* tea = find("10:00 AM  Tea");
    ASSERT_NE(tea, nullptr);
    EXPECT_TRUE(tea->isEnabled());
    // The heading above the reminders is a row that cannot be chosen.
    EXPECT_FALSE(find("Coming up")->isEnabled());
    EXPECT_EQ(find("Quit Zivo")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

TEST_F(MenuBarTest, VoiceItemsSendMenuCommandsAndWindowItemsPresentFirst) {
    start();
    listenToVoice();
    // Hidden first, so that a visible window later can only come from a menu item presenting it.
    window.hide();
    find("Voice Control")->trigger();
    // A plain voice command must leave the window alone; the settings and memory items below are
    // the ones that present it.
    EXPECT_FALSE(window.isVisible());
    find("Voice Settings…")->trigger();
    EXPECT_TRUE(window.isVisible());
    find("Memory…")->trigger();
    // The commands are still queued on the messenger here. Once delivered, they must stand in the
    // order the items were chosen.
    settle();
    EXPECT_EQ(commands,
              (std::vector<QString>{"menuCommand:control", "menuCommand:openSettings", "menuCommand:openMemory"}));
}

TEST_F(MenuBarTest, ReminderAndBuddyItemsGoToTheDesktopBridge) {
    start();
    // This reminder has a number for its id and no due time: its title then shows without a time,
    // and the id comes back as the string "42".
    callNative(QStringLiteral("setMenuReminders"),
               EncodableMap{{"reminders", EncodableList{EncodableMap{{"id", 42}, {"title", "Tea"}}}}});
    find("Tea")->trigger();
    find("Hide Buddy")->trigger();
    EXPECT_NE(find("Show Buddy"), nullptr);
    settle();
    // The app has not called ready before this, so the bridge has kept both menu actions and hands
    // them over, oldest first, in the answer.
    EncodableList events = *callNative(QStringLiteral("ready")).value().asList();
    EXPECT_EQ(events, (EncodableList{
                          EncodableMap{{"method", "menuAction"},
                                       {"args", EncodableMap{{"action", "openReminder"}, {"reminderId", "42"}}}},
                          EncodableMap{{"method", "menuAction"},
                                       {"args", EncodableMap{{"action", "toggleBuddy"}, {"visible", false}}}},
                      }));
}

TEST_F(MenuBarTest, StartAtLoginTogglesTheAutostartEntryAndAlertsWhenItCannot) {
    start();
    find("Start at Login")->trigger();
    EXPECT_TRUE(QFile::exists(autostartPath()));
    // Looked up again because the check mark and the tooltip are set when the menu is built, not
    // when the item is triggered.
    QAction* login = find("Start at Login");
    EXPECT_TRUE(login->isChecked());
    EXPECT_EQ(login->toolTip(), "Zivo starts when you log in.");
    login->trigger();
    EXPECT_FALSE(QFile::exists(autostartPath()));
    // Neither switching on nor switching off raises an alert when the change succeeds.
    EXPECT_TRUE(alerts.empty());

    QDir().mkpath(autostartPath());  // a folder where the entry should go
    find("Start at Login")->trigger();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerts.front().startsWith("Start at Login: The system couldn’t change the login item: "));
}

// No unsaved changes were ever reported, so the host quits without a question.
TEST_F(MenuBarTest, QuitEndsTheHost) {
    start();
    find("Quit Zivo")->trigger();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(questions.empty());
}

TEST_F(MenuBarTest, QuitAsksFirstWhileChangesAreNotSaved) {
    start();
    // A count above one takes the plural sentence, and the reason is placed between it and the
    // closing advice.
    ASSERT_TRUE(callNative(QStringLiteral("setUnsavedChanges"),
                           EncodableMap{{"count", 3}, {"reason", QStringLiteral("Your disk is full.")}})
                    .isSuccess());
    find("Quit Zivo")->trigger();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              QStringLiteral("Quit Zivo: 3 changes to your reminders aren’t saved yet. Your disk is full. "
                             "If you quit now, Zivo keeps them until it starts again, but they are lost "
                             "if you log out or the computer restarts first."));
    EXPECT_EQ(quits, 0);  // Cancel

    // The changes are still unsaved, so the question comes again; this time the yes lets the quit
    // through.
    answer = true;
    find("Quit Zivo")->trigger();
    EXPECT_EQ(quits, 1);

    // Saved meanwhile: no question.
    ASSERT_TRUE(
        callNative(QStringLiteral("setUnsavedChanges"), EncodableMap{{"count", 0}, {"reason", QString()}}).isSuccess());
    // Drops the two earlier questions so that the check below sees only this quit. The quit
    // counter runs on from 1 to 2.
    questions.clear();
    find("Quit Zivo")->trigger();
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(quits, 2);
}

TEST_F(MenuBarTest, TheIconFollowsTheVoiceStateChanges) {
    start();
    EXPECT_EQ(bar().iconChoice(), (status_icon::Choice{status_icon::Symbol::idleBars, false}));
    ZivoVoice& voice = voiceState();
    // Nothing here calls refreshIcon: the voice service's state callback, set in the menu bar's
    // constructor, has to do it.
    voice.setEnabled(true);
    voice.setMemoryState(QStringLiteral("on"));
    EXPECT_EQ(bar().iconChoice(), (status_icon::Choice{status_icon::Symbol::activeBars, true}));
    voice.showOutcome(true);  // the fake uptime is 0: a tick until 1.2
    EXPECT_EQ(bar().iconChoice().symbol, status_icon::Symbol::finished);
    EXPECT_FALSE(bar().item().icon().isNull());
}

}  // namespace
}  // namespace zivo::host
