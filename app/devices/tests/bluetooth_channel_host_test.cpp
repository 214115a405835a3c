/*
 * Runs the Bluetooth channel link against a fake host joined to it by an in-memory messenger, so
 * calls and events pass through the real channel code on both sides. Each test scripts the fake's
 * answers by method name, drives the link, then compares the results or the recorded calls.
 * Further tests send events from the host's end and check which of them reach the change handler.
 */
#include "app/devices/bluetooth_channel_host.h"

#include "app/host_link/voice_channel_host.h"
#include "channels/bluetooth_channel.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace zivo::devices {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;

// The host's end of `zivo/bluetooth`: answers by method, records every call.
class BluetoothChannelHostTest : public ::testing::Test {
protected:
    enum class Answer { value, notImplemented, error };

    BluetoothChannelHostTest() {
        // The lambda captures the fixture, so tests can change answers and values between calls
        // and the next call sees the change.
        host.setMethodCallHandler([this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> r) {
            // Recorded before the answer is chosen, so refused calls are listed too. The entry is
            // the method, a space and the argument as JSON, for example: connectBluetooth "AB-1".
            calls.push_back(call.method + QLatin1Char(' ') +
                            QString::fromStdString(assistant::jsonOf(call.arguments).dump()));
            // Looking up an unscripted method inserts the enum's zero, which is Answer::value, and
            // an empty value. An unprepared call therefore succeeds with null, so value must stay
            // the first enumerator.
            switch (answers[call.method]) {
                case Answer::notImplemented:
                    return r->notImplemented();
                case Answer::error:
                    return r->error(QStringLiteral("bluetooth"), QStringLiteral("No adapter was found"));
                case Answer::value:
                    return r->success(values[call.method]);
            }
        });
    }
    // The host sends one event and waits for the app's answer.
    void send(const char* event, const EncodableValue& args) {
        // Waiting for the answer means the app's end has dealt with the event before the test
        // checks what was heard. This also lets a test prove that an ignored event left no trace.
        bool answered = false;
        host.invokeMethod(QString::fromLatin1(event), args, [&](const engine::MethodResponse&) { answered = true; });
        ASSERT_TRUE(zivo::testing::waitUntil([&] { return answered; }));
    }

    // Declaration order matters: both channel ends are built on the messenger, and members are
    // destroyed in reverse, so the link can still clear its handler on a living channel.
    engine::BinaryMessenger messenger;
    engine::MethodChannel host{messenger.hostEnd(), QString::fromLatin1(channels::bluetooth::kName)};
    assistant::VoiceChannelHost channel{messenger.appEnd(), channels::bluetooth::kName};
    BluetoothChannelHost link{channel};
    std::map<QString, Answer> answers;
    std::map<QString, EncodableValue> values;
    QStringList calls;
};

TEST_F(BluetoothChannelHostTest, CommandsGoOutUnderTheirWireNamesAndTellEachFailure) {
    using zivo::testing::runTask;
    // No answer is scripted yet, so each command gets a null value, which counts as accepted.
    EXPECT_EQ(runTask(link.scan()), std::nullopt);
    EXPECT_EQ(runTask(link.stopScan()), std::nullopt);
    EXPECT_EQ(runTask(link.connect(QStringLiteral("AB-1"))), std::nullopt);
    EXPECT_EQ(runTask(link.disconnect()), std::nullopt);
    EXPECT_EQ(calls, (QStringList{"scanBluetooth null", "stopBluetoothScan null", "connectBluetooth \"AB-1\"",
                                  "disconnectBluetooth null"}));

    answers[QStringLiteral("scanBluetooth")] = Answer::notImplemented;
    EXPECT_EQ(runTask(link.scan()), (BluetoothRefusal{BluetoothFailure::noService, {}}));
    // The error's message must come back as the reason; its code is not part of the refusal.
    answers[QStringLiteral("connectBluetooth")] = Answer::error;
    EXPECT_EQ(runTask(link.connect(QStringLiteral("AB-1"))),
              (BluetoothRefusal{BluetoothFailure::refused, QStringLiteral("No adapter was found")}));
}

TEST_F(BluetoothChannelHostTest, TheStateIsTheHostsMapOrNone) {
    using zivo::testing::runTask;
    values[QStringLiteral("bluetoothState")] = EncodableMap{{"status", "Ready."}, {"scanning", true}};
    EXPECT_EQ(runTask(link.state()), (Json{{"status", "Ready."}, {"scanning", true}}));
    // Null, a text and a list are all valid answers on the wire but not maps.
    for (const EncodableValue& other :
         {EncodableValue(), EncodableValue("on"), EncodableValue(engine::EncodableList{})}) {
        values[QStringLiteral("bluetoothState")] = other;
        EXPECT_EQ(runTask(link.state()), std::nullopt);
    }
    answers[QStringLiteral("bluetoothState")] = Answer::notImplemented;
    EXPECT_EQ(runTask(link.state()), std::nullopt);
    answers[QStringLiteral("bluetoothState")] = Answer::error;
    EXPECT_EQ(runTask(link.state()), std::nullopt);
}

TEST_F(BluetoothChannelHostTest, OnlyAChangedMapReachesTheHandler) {
    std::vector<Json> heard;
    link.setChangeHandler([&](const Json& snapshot) { heard.push_back(snapshot); });
    send("bluetoothChanged", EncodableMap{{"scanning", true}});
    // The right event with a text, then a map under another event name: each meets just one of the
    // filter's two conditions.
    send("bluetoothChanged", EncodableValue("scanning"));
    send("somethingElse", EncodableMap{{"scanning", false}});
    EXPECT_EQ(heard, std::vector<Json>{(Json{{"scanning", true}})});

    // An empty handler unsubscribes; the event is still answered, or send would fail, but the
    // count stays at one.
    link.setChangeHandler({});
    send("bluetoothChanged", EncodableMap{{"scanning", false}});
    EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
}  // namespace zivo::devices
