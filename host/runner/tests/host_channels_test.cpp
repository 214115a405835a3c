/*
 * Calls the host's services through their channels, as the app would, and checks which channel
 * answers, how keyboard control follows the stored opt-in, and when the Bluetooth link is made.
 * The fixture runs a whole host on fakes; value calls a method and expects success, while listen
 * plays the app's side and records what the host sends. Both need start to have run, because it
 * sets the messenger they use.
 */
#include "host/defaults/host_defaults.h"
#include "host/runner/tests/host_test_support.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <utility>

using namespace zivo::host;
using namespace zivo::host::testing;
using zivo::engine::EncodableList;
using zivo::engine::EncodableMap;
using zivo::engine::EncodableValue;
using zivo::engine::MethodResponse;

namespace {

class HostChannelsTest : public ::testing::Test, public HostFixture {
protected:
    // The channel sits on the messenger of the window's engine, so it goes before the fixture
    // takes the window down.
    ~HostChannelsTest() override { events.reset(); }

    // Uses EXPECT, not ASSERT, because a function that returns a value cannot stop the test; a
    // failed call is reported and its value still returned.
    EncodableValue value(const char* channel, const char* method, const EncodableValue& args = {}) {
        const MethodResponse r = app.call(QString::fromLatin1(channel), QString::fromLatin1(method), args);
        EXPECT_TRUE(r.isSuccess()) << channel << " " << method;
        return r.value();
    }
    // The app's side of `channel`, recording the host's events.
    void listen(const char* channel) {
        events = std::make_unique<zivo::engine::MethodChannel>(*app.messenger, QString::fromLatin1(channel));
        events->setMethodCallHandler(
            [this](const zivo::engine::MethodCall& c, std::unique_ptr<zivo::engine::MethodResult> r) {
                received.emplace_back(c.method, c.arguments);
                r->success();
            });
    }

    std::unique_ptr<zivo::engine::MethodChannel> events;
    std::vector<std::pair<QString, EncodableValue>> received;
};

}  // namespace

// Each method is answered on its own channel only.
TEST_F(HostChannelsTest, EachMethodIsAnsweredByTheServiceOfItsChannel) {
    start();
    struct Case {
        const char* method;
        const char* channel;
    };
    const Case cases[] = {{"bluetoothState", "zivo/bluetooth"},      {"scanBluetooth", "zivo/bluetooth"},
                          {"stopBluetoothScan", "zivo/bluetooth"},   {"connectBluetooth", "zivo/bluetooth"},
                          {"disconnectBluetooth", "zivo/bluetooth"}, {"controlPermissions", "zivo/permissions"},
                          {"getLaunchAtLogin", "zivo/native"},       {"setLaunchAtLogin", "zivo/native"}};
    // Eight methods on five channels make 40 calls. scanBluetooth, for example, must be not
    // implemented on zivo/voice and answered on zivo/bluetooth.
    for (const Case& c : cases) {
        for (const char* channel :
             {"zivo/voice", "zivo/native", "zivo/permissions", "zivo/bluetooth", "zivo/desktop_control"}) {
            SCOPED_TRACE(std::string(c.method) + " on " + channel);
            const MethodResponse r = app.call(QString::fromLatin1(channel), QString::fromLatin1(c.method), {});
            // The calls carry no arguments, so a service may well answer with an error; that still
            // counts as answered, as only "not implemented" is compared.
            EXPECT_EQ(r.isNotImplemented(), std::string_view(channel) != c.channel);
        }
    }
}

// Keyboard control is the opt-in in the host's defaults, never asked for
// with ZIVO_NO_PROMPT=1.
TEST_F(HostChannelsTest, ControlPermissionsFollowTheOptIn) {
    QTemporaryDir config;
    // Set before the host starts, so the opt-in is read from an empty folder and not from the
    // settings of whoever runs the test.
    const zivo::testing::ScopedEnv configHome("XDG_CONFIG_HOME", config.path().toUtf8());
    start();
    EXPECT_EQ(value("zivo/permissions", "controlPermissions", EncodableMap{{"prompt", true}}),
              (EncodableMap{{"accessibility", false}, {"trusted", false}}));
    // Allowed in the checklist, the next check sees it at once.
    HostDefaults(HostDefaults::standardPath()).setValue(QStringLiteral("allowKeyboardControl"), true);
    const EncodableValue allowed = value("zivo/permissions", "controlPermissions");
    // Stops here if the answer is no map, as the next line dereferences it.
    ASSERT_NE(allowed.asMap(), nullptr);
    EXPECT_EQ(allowed.asMap()->find(QStringLiteral("trusted"))->asBool(), true);
}

TEST_F(HostChannelsTest, BluetoothGoesThroughTheLinkTheStartUpGives) {
    start();
    listen("zivo/bluetooth");
    // The link is made on first use: starting the host and listening do not create it, the scan
    // does.
    EXPECT_FALSE(bluetoothLinks.made);
    ASSERT_TRUE(value("zivo/bluetooth", "scanBluetooth").isNull());
    EXPECT_TRUE(bluetoothLinks.made);
    EXPECT_EQ(bluetoothLinks.journal, QStringList{"bluetooth scan"});
    // Lets the event reach the recorder, which must then hold exactly one entry.
    settle();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, "bluetoothChanged");
}
