/*
 * Opens the status menu as a user would, triggers its rows and checks what reaches the voice
 * service, the window, the app, the login item and the host. find() opens the menu through open(),
 * which updates it first, so each lookup shows the state of that moment. Commands to the app
 * travel over its channels and are read after settle(), while changes inside the host, such as the
 * icon or the autostart entry, are read at once.
 */
#include "host/runner/tests/host_test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>

using namespace zivo::host;
using namespace zivo::host::testing;
using zivo::engine::EncodableList;
using zivo::engine::EncodableMap;
using zivo::engine::EncodableValue;

namespace {

class MenuBarTest : public ::testing::Test, public HostFixture {
protected:
    ZivoMenuBar& bar() { return hostServices->menuBar(); }
    // Opens the menu as a click on the item does and answers its actions.
    QList<QAction*> open() {
        bar().menuNeedsUpdate();
        return bar().menu().actions();
    }
    // Each lookup updates the menu again, so the tests use an action before they look up the next.
    // Spaces around a row's text are ignored; a miss records a failure and returns null.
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
        voice = std::make_unique<zivo::engine::MethodChannel>(*app.messenger, QStringLiteral("zivo/voice"));
        voice->setMethodCallHandler([this](const zivo::engine::MethodCall& c, auto result) {
            // Recorded as "method:argument", for example "menuCommand:control". The argument is
            // read as a string without a check, so only events that carry one may arrive here.
            commands.push_back(c.method + ":" + *c.arguments.asString());
            result->success();
        });
    }
    std::unique_ptr<zivo::engine::MethodChannel> voice;
    std::vector<QString> commands;
};

}  // namespace

TEST_F(MenuBarTest, TheMenuIsRebuiltFromTheStateAtEachOpening) {
    start();
    EXPECT_NE(find("Talk to Zivo"), nullptr);
    // The row's title depends on both the mode and whether the voice is enabled, and talk mode
    // leaves the hands-free row unchecked.
    hostServices->voice().enterMode(QStringLiteral("talk"));
    hostServices->voice().setEnabled(true);
    EXPECT_NE(find("Stop Conversation"), nullptr);
    EXPECT_FALSE(find("Hands-free “Hi Zivo”")->isChecked());

    // `due` is passed as milliseconds since the epoch in a double. One hour after the fixture's
    // wall clock gives the row that starts with 10:00 AM.
    app.call(
        QStringLiteral("zivo/native"), QStringLiteral("setMenuReminders"),
        EncodableMap{{"reminders", EncodableList{EncodableMap{
                                       {"id", "r1"},
                                       {"title", "Tea"},
                                       {"due", static_cast<double>(wallNow.addSecs(3600).toMSecsSinceEpoch())}}}}});
    QAction* tea = find("10:00 AM  Tea");
    ASSERT_NE(tea, nullptr);
    EXPECT_TRUE(tea->isEnabled());
    // "Coming up" is a heading over the reminders, so it cannot be clicked.
    EXPECT_FALSE(find("Coming up")->isEnabled());
    EXPECT_EQ(find("Quit Zivo")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

TEST_F(MenuBarTest, VoiceItemsSendMenuCommandsAndWindowItemsPresentFirst) {
    start();
    listenToVoice();
    window->hideNow();
    find("Voice Control")->trigger();
    // Voice Control leaves a hidden window hidden; Voice Settings… has to show it. By the time
    // Memory… is triggered the window is already visible, so that row proves only its command.
    EXPECT_FALSE(window->isVisible());
    find("Voice Settings…")->trigger();
    EXPECT_TRUE(window->isVisible());
    find("Memory…")->trigger();
    settle();
    EXPECT_EQ(commands,
              (std::vector<QString>{"menuCommand:control", "menuCommand:openSettings", "menuCommand:openMemory"}));
}

TEST_F(MenuBarTest, ReminderAndBuddyItemsGoToTheDesktopBridge) {
    start();
    // No `due` here, so the row shows the title alone. The id is a number, and the event below
    // carries it as the string "42".
    app.call(QStringLiteral("zivo/native"), QStringLiteral("setMenuReminders"),
             EncodableMap{{"reminders", EncodableList{EncodableMap{{"id", 42}, {"title", "Tea"}}}}});
    find("Tea")->trigger();
    find("Hide Buddy")->trigger();
    EXPECT_NE(find("Show Buddy"), nullptr);
    settle();
    // Nothing in this test listens on `zivo/native`, so the events come back as the answer to
    // `ready`, in the order they were emitted. `visible` is the buddy's state after the click:
    // hidden.
    EncodableList events = *app.call(QStringLiteral("zivo/native"), QStringLiteral("ready")).value().asList();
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
    QAction* login = find("Start at Login");
    EXPECT_TRUE(login->isChecked());
    // The row's tooltip is the same status text the app is given for the login item.
    EXPECT_EQ(login->toolTip(), "Zivo starts when you log in.");
    login->trigger();
    EXPECT_FALSE(QFile::exists(autostartPath()));
    EXPECT_TRUE(alerts.empty());

    QDir().mkpath(autostartPath());  // a folder where the entry should go
    find("Start at Login")->trigger();
    ASSERT_EQ(alerts.size(), 1u);
    // The alert puts the row's title before the reason, and only the failed change raises one: the
    // two toggles above left the list empty.
    EXPECT_TRUE(alerts.front().startsWith("Start at Login: The system couldn’t change the login item: "));
}

TEST_F(MenuBarTest, QuitEndsTheHost) {
    start();
    find("Quit Zivo")->trigger();
    EXPECT_EQ(quits, 1);
}

TEST_F(MenuBarTest, TheIconFollowsTheVoiceStateChanges) {
    start();
    // The second member is the memory dot, which is independent of the symbol.
    EXPECT_EQ(bar().iconChoice(), (status_icon::Choice{status_icon::Symbol::idleBars, false}));
    ZivoVoice& voice = hostServices->voice();
    voice.setEnabled(true);
    voice.setMemoryState(QStringLiteral("on"));
    EXPECT_EQ(bar().iconChoice(), (status_icon::Choice{status_icon::Symbol::activeBars, true}));
    voice.showOutcome(true);  // the fake uptime is 0: a tick until 1.2
    EXPECT_EQ(bar().iconChoice().symbol, status_icon::Symbol::finished);
    EXPECT_FALSE(bar().item().icon().isNull());
}
