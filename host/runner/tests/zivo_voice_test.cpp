/*
 * Turns the login item through `zivo/voice` and through the status menu, and checks that both show
 * the same state as the autostart entry on disk. The app's calls go through value(), which expects
 * success, or call(), which leaves the response to the test. trayRow() updates the menu before it
 * reads the row, so a change made over the channel shows there, and a click on the row shows in
 * the next channel answer.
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
using zivo::engine::MethodResponse;

namespace {

class ZivoVoiceTest : public ::testing::Test, public HostFixture {
protected:
    MethodResponse call(const char* method, const EncodableValue& args = {}) {
        return app.call(QStringLiteral("zivo/voice"), QString::fromLatin1(method), args);
    }
    EncodableValue value(const char* method, const EncodableValue& args = {}) {
        const MethodResponse r = call(method, args);
        EXPECT_TRUE(r.isSuccess()) << method;
        return r.value();
    }
    // The status menu's row, as it shows when the menu opens.
    QAction* trayRow() {
        // Without the update the row could still show the check mark of an earlier opening.
        ZivoMenuBar& bar = hostServices->menuBar();
        bar.menuNeedsUpdate();
        for (QAction* action : bar.menu().actions()) {
            if (action->text() == QStringLiteral("Start at Login")) {
                return action;
            }
        }
        ADD_FAILURE() << "no Start at Login row";
        return nullptr;
    }
};

// The full answers for both states: reading and setting return the same map, so one pair serves
// every comparison.
const EncodableValue off =
    EncodableMap{{"supported", true}, {"enabled", false}, {"status", "Zivo doesn’t start at login."}};
const EncodableValue on =
    EncodableMap{{"supported", true}, {"enabled", true}, {"status", "Zivo starts when you log in."}};

}  // namespace

TEST_F(ZivoVoiceTest, TheAppAndTheTrayTurnTheSameLoginItem) {
    start();
    EXPECT_EQ(value("launchAtLogin"), off);

    EXPECT_EQ(value("setLaunchAtLogin", true), on);
    QFile entry(autostartPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The program's path holds a space, so it must be quoted in the entry. The line breaks on both
    // sides make sure the whole line matches, with nothing after the path.
    EXPECT_TRUE(entry.readAll().contains("\nExec=\"/opt/Zivo App/bin/Zivo\"\n"));
    EXPECT_EQ(value("launchAtLogin"), on);
    EXPECT_TRUE(trayRow()->isChecked());

    // Turned off from the tray, the app reads it off.
    trayRow()->trigger();
    EXPECT_FALSE(QFile::exists(autostartPath()));
    EXPECT_EQ(value("launchAtLogin"), off);
    EXPECT_FALSE(trayRow()->isChecked());

    // Asking for the state it is already in answers it unchanged.
    EXPECT_EQ(value("setLaunchAtLogin", false), off);
    EXPECT_FALSE(QFile::exists(autostartPath()));
}

TEST_F(ZivoVoiceTest, AnArgumentThatIsNotABoolOnlyReadsTheState) {
    start();
    // Run from both states, so that neither a fixed "off" nor a fixed "on" could pass. Off comes
    // first and is already the state; the second round switches the item on.
    for (const bool enabled : {false, true}) {
        ASSERT_EQ(value("setLaunchAtLogin", enabled), enabled ? on : off);
        for (const EncodableValue& args :
             {EncodableValue(), EncodableValue("true"), EncodableValue(1),
              EncodableValue(EncodableMap{{"enabled", !enabled}}), EncodableValue(EncodableList{!enabled})}) {
            EXPECT_EQ(value("setLaunchAtLogin", args), enabled ? on : off);
            EXPECT_EQ(QFile::exists(autostartPath()), enabled);
        }
    }
}

TEST_F(ZivoVoiceTest, AnEntryThatCannotBeWrittenAnswersWhyAndStaysOff) {
    start();
    QDir().mkpath(autostartPath());  // a folder where the entry should go
    const EncodableValue answer = value("setLaunchAtLogin", true);
    ASSERT_NE(answer.asMap(), nullptr);
    // Refers into `answer`, which has to stay alive for as long as `state` and `status` are used.
    const EncodableMap& state = *answer.asMap();
    // A failed change does not make the feature unsupported; it stays offered and off.
    EXPECT_EQ(*state.find(QStringLiteral("supported")), EncodableValue(true));
    EXPECT_EQ(*state.find(QStringLiteral("enabled")), EncodableValue(false));
    const QString* status = state.find(QStringLiteral("status"))->asString();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->startsWith(QStringLiteral("The system couldn’t change the login item: ")))
        << status->toStdString();
    // Longer than the prefix, so some reason follows it. The wording of the reason is left open.
    EXPECT_GT(status->size(), LoginState::changeFailedPrefix.size());
    EXPECT_FALSE(trayRow()->isChecked());
}

TEST_F(ZivoVoiceTest, EveryOtherMethodIsNotImplemented) {
    start();
    for (const char* method : {"start", "speak", "frontmostApp", "controlPermissions", "setHUD", "nonsense"}) {
        SCOPED_TRACE(method);
        EXPECT_TRUE(call(method, true).isNotImplemented());
    }
    // The calls above all passed true, so an entry on disk would mean that one of them had been
    // taken for a login item change.
    EXPECT_FALSE(QFile::exists(autostartPath()));
}
