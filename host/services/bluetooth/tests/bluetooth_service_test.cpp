/*
 * Checks the Bluetooth service through a real method channel, with a fake link behind it. The app
 * end of the messenger makes calls and records the events that come back, while the fake keeps a
 * journal of the commands that reached it. Each test starts the service with the factory it needs,
 * calls by method name and compares the answer, the journal and the events.
 */
#include "host/services/bluetooth/bluetooth_service.h"
#include "engine/binary_messenger.h"
#include "testing/host_bluetooth/fake_bluetooth_link.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace zivo::host {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::MethodResponse;

class BluetoothServiceTest : public ::testing::Test {
protected:
    BluetoothServiceTest() {
        // Events are answered as well as recorded, as the app would do.
        app.setMethodCallHandler([this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> r) {
            events.emplace_back(call.method, call.arguments);
            r->success();
        });
    }

    void startService(BluetoothLinkFactory factory) {
        service = std::make_unique<BluetoothService>(messenger.hostEnd(), std::move(factory));
    }
    MethodResponse call(const char* method, const EncodableValue& args = {}) {
        std::optional<MethodResponse> answer;
        app.invokeMethod(QString::fromLatin1(method), args, [&](const MethodResponse& r) { answer = r; });
        // The answer comes through the messenger, so the call has to wait for it. If none has come
        // when the wait ends, the error below stands in and fails the checks for success.
        zivo::testing::waitUntil([&] { return answer.has_value(); });
        return answer.value_or(MethodResponse::error(QStringLiteral("test-timeout")));
    }
    std::vector<std::pair<QString, EncodableValue>> takeEvents() {
        // Events are taken only when no delivery is pending, and the list is emptied, so each call
        // returns just what came since the last one.
        zivo::testing::waitUntil([this] { return messenger.pendingDeliveries() == 0; });
        return std::exchange(events, {});
    }

    // The service is declared after the messenger and the fake links, so it is destroyed before
    // them.
    engine::BinaryMessenger messenger;
    engine::MethodChannel app{messenger.appEnd(), QStringLiteral("zivo/bluetooth")};
    testing::FakeBluetoothLinks links;
    std::unique_ptr<BluetoothService> service;
    std::vector<std::pair<QString, EncodableValue>> events;
};

TEST_F(BluetoothServiceTest, TheLinkIsMadeOnFirstUseAndEveryChangeIsSent) {
    startService(links.factory());
    EXPECT_FALSE(links.made);
    EXPECT_EQ(call("bluetoothState").value(),
              EncodableValue(EncodableMap{{"status", "Ready."}, {"scanning", false}, {"nearby", EncodableList{}}}));
    EXPECT_TRUE(links.made);
    // Reading the state makes the link but changes nothing in it, so no event goes out.
    EXPECT_TRUE(takeEvents().empty());

    EXPECT_TRUE(call("scanBluetooth").value().isNull());
    EXPECT_TRUE(call("stopBluetoothScan").value().isNull());
    EXPECT_TRUE(call("connectBluetooth", "AB-CD").value().isNull());
    EXPECT_TRUE(call("disconnectBluetooth").value().isNull());
    EXPECT_EQ(links.journal,
              (QStringList{"bluetooth scan", "bluetooth stopScan", "bluetooth connect AB-CD", "bluetooth disconnect"}));
    const auto sent = takeEvents();
    // Of the four commands only scan and stopScan change the fake's snapshot, which gives two
    // events, first with scanning on and then off.
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& [name, snapshot] : sent) EXPECT_EQ(name, "bluetoothChanged");
    EXPECT_EQ(*sent[0].second.asMap()->find(QStringLiteral("scanning")), EncodableValue(true));
    EXPECT_EQ(*sent[1].second.asMap()->find(QStringLiteral("scanning")), EncodableValue(false));
}

TEST_F(BluetoothServiceTest, AnIdOfTheWrongKindConnectsToNoDeviceWithoutAnError) {
    startService(links.factory());
    // None of the three holds a string, so the handler passes an empty id on, and each journal
    // entry ends right after the blank.
    for (const EncodableValue& id : {EncodableValue(), EncodableValue(42), EncodableValue(EncodableMap{{"id", "A"}})}) {
        EXPECT_TRUE(call("connectBluetooth", id).isSuccess());
    }
    EXPECT_EQ(links.journal, (QStringList{"bluetooth connect ", "bluetooth connect ", "bluetooth connect "}));
}

TEST_F(BluetoothServiceTest, WithoutALinkBluetoothReadsAsNotSupported) {
    // An empty factory tests as false, so the handlers get a null link, skip the command and still
    // answer success.
    startService({});
    for (const char* method : {"scanBluetooth", "stopBluetoothScan", "connectBluetooth", "disconnectBluetooth"}) {
        EXPECT_TRUE(call(method).isSuccess()) << method;
    }
    EXPECT_EQ(call("bluetoothState").value(),
              EncodableValue(EncodableMap{{"status", "Bluetooth LE is not supported on this computer."},
                                          {"scanning", false},
                                          {"nearby", EncodableList{}}}));
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(BluetoothServiceTest, AnUnknownMethodIsNotImplemented) {
    startService(links.factory());
    for (const char* method : {"launchAtLogin", "controlPermissions", "start", ""}) {
        EXPECT_TRUE(call(method).isNotImplemented()) << method;
    }
    // The table has no row for these names, so dispatch never gets as far as making the link.
    EXPECT_FALSE(links.made);
}

}  // namespace
}  // namespace zivo::host
