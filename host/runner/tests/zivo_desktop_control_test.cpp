/*
 * Drives the `zivo/desktop_control` channel from the app's end of a started host and checks what
 * comes back. Every test calls start() before its first channel call, and value() goes through
 * call() and marks the test failed when the response is not a success. The fixture's app list and
 * front app decide what `frontmostApp` answers, while `performMacAction` is tried with requests it
 * turns down and with arguments of the wrong kind.
 */
#include "host/runner/tests/host_test_support.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTemporaryDir>

using namespace zivo::host;
using namespace zivo::host::testing;
using zivo::engine::EncodableList;
using zivo::engine::EncodableMap;
using zivo::engine::EncodableValue;
using zivo::engine::MethodResponse;

namespace {

class ZivoDesktopControlTest : public ::testing::Test, public HostFixture {
protected:
    MethodResponse call(const char* method, const EncodableValue& args = {}) {
        return app.call(QStringLiteral("zivo/desktop_control"), QString::fromLatin1(method), args);
    }
    EncodableValue value(const char* method, const EncodableValue& args = {}) {
        const MethodResponse r = call(method, args);
        EXPECT_TRUE(r.isSuccess()) << method;
        return r.value();
    }
};

}  // namespace

TEST_F(ZivoDesktopControlTest, FrontmostAppIsTheAppInFrontOrTheLastOther) {
    apps.programs = {{ownPid, "Zivo"}, {100, "firefox"}, {200, "nautilus"}};
    start();
    // Set without an activation: no other app has been in front yet, so there is nothing to fall
    // back on and the answer is null.
    apps.front = ownPid;
    EXPECT_TRUE(value("frontmostApp").isNull());

    apps.activate(100);
    apps.activate(ownPid);
    EXPECT_EQ(value("frontmostApp"), (EncodableMap{{"name", "firefox"}, {"bundle", "firefox"}, {"frontmost", false}}));
    apps.front = 200;
    EXPECT_EQ(value("frontmostApp"), (EncodableMap{{"name", "nautilus"}, {"bundle", "nautilus"}, {"frontmost", true}}));
    // Our own app in front and the last other one has quit: none.
    apps.activate(ownPid);
    // Firefox is still listed here, yet the answer is null: the bridge does not go back past the
    // last other app to an earlier one.
    apps.terminate(200);
    EXPECT_TRUE(value("frontmostApp").isNull());
    // An app whose program cannot be read still counts as another app.
    apps.front = 300;
    EXPECT_EQ(value("frontmostApp"), (EncodableMap{{"name", ""}, {"bundle", ""}, {"frontmost", true}}));
}

TEST_F(ZivoDesktopControlTest, ActionsReachTheExecutor) {
    QTemporaryDir config;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // Runs at the end of the test body, before `oldConfig` and the temporary folder are destroyed.
    // isNull() tells a variable that was unset from one set to an empty string, so each is put
    // back as it was.
    const auto restore =
        qScopeGuard([&] { oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig); });
    start();
    // A refused action is still a successful response on the channel: the refusal is in the map,
    // as `success` false with a message for the user.
    EXPECT_EQ(value("performMacAction", EncodableMap{{"kind", "teleport"}}),
              (EncodableMap{{"success", false}, {"message", "That action isn’t supported yet."}}));
    EXPECT_EQ(value("performMacAction", EncodableMap{{"kind", "open_folder"}, {"folder", "Desktop"}}),
              (EncodableMap{{"success", false}, {"message", "That folder is not supported."}}));
    EXPECT_EQ(value("performMacAction", EncodableMap{{"kind", "open_url"}, {"url", "ftp://example.org"}}),
              (EncodableMap{{"success", false}, {"message", "Please use a normal http or https website address."}}));
}

TEST_F(ZivoDesktopControlTest, ArgumentsOfTheWrongKindAreAnswered) {
    start();
    // Six kinds of argument for two methods make twelve calls. Only the success of the response is
    // checked, not what it says.
    const EncodableValue wrong[] = {EncodableValue(),
                                    EncodableValue(3.5),
                                    EncodableValue(EncodableMap{{"x", true}}),
                                    EncodableValue(EncodableList{1, "a"}),
                                    EncodableValue(true),
                                    EncodableValue("text")};
    for (const char* method : {"performMacAction", "frontmostApp"}) {
        for (const EncodableValue& args : wrong) {
            SCOPED_TRACE(method);
            EXPECT_TRUE(call(method, args).isSuccess());
        }
    }
}
