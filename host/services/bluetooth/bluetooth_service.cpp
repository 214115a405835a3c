/*
 * Answers the app's Bluetooth calls and forwards them to a link that is made when a known method
 * first needs it. A call goes from the channel's handler to dispatch, which looks its name up in a
 * table and hands the arguments and the result to one member function. In the other direction, a
 * change reported by the link is sent to the app as a full snapshot. Commands answer success even
 * when there is no link, and only the state call shows that Bluetooth is missing.
 */
#include "host/services/bluetooth/bluetooth_service.h"

#include "channels/bluetooth_channel.h"
#include "channels/bluetooth_payloads.h"

namespace zivo::host {

namespace {

namespace method = channels::bluetooth::host_method;
namespace event = channels::bluetooth::app_method;
namespace payload = channels::bluetooth;
using engine::EncodableMap;
using engine::EncodableValue;

// Bluetooth before anything links it: this computer offers no LE adapter.
EncodableMap unsupportedBluetooth() {
    return payload::BluetoothSnapshot{QStringLiteral("Bluetooth LE is not supported on this computer."), false, {}, {}}
        .toMap();
}

}  // namespace

const BluetoothService::Row BluetoothService::kTable[] = {
    {method::kScanBluetooth, &BluetoothService::scanBluetooth},
    {method::kStopBluetoothScan, &BluetoothService::stopBluetoothScan},
    {method::kConnectBluetooth, &BluetoothService::connectBluetooth},
    {method::kDisconnectBluetooth, &BluetoothService::disconnectBluetooth},
    {method::kBluetoothState, &BluetoothService::bluetoothState},
};

BluetoothService::BluetoothService(engine::MessengerEnd& messenger, BluetoothLinkFactory makeLink)
    : makeLink_(std::move(makeLink)),
      channel_(std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(channels::bluetooth::kName))) {
    // The channel goes with the service, so no call reaches it once it is gone.
    channel_->setMethodCallHandler(
        [this](const engine::MethodCall& call, Result result) { dispatch(call, std::move(result)); });
}

BluetoothService::~BluetoothService() {
    // The handler captures this, so it is taken off before the members go. The link is declared
    // after the channel and so is destroyed before it, since the link's callback uses the channel.
    channel_->setMethodCallHandler(nullptr);
}

void BluetoothService::dispatch(const engine::MethodCall& call, Result result) {
    for (const Row& row : kTable) {
        if (call.method == QLatin1String(row.method)) {
            (this->*row.handler)(call.arguments, std::move(result));
            // The result was moved into the row's handler, so the loop must end here.
            return;
        }
    }
    result->notImplemented();
}

BluetoothLink* BluetoothService::bluetooth() {
    // An empty factory leaves bluetooth_ null, so callers must be ready for a null link.
    if (!bluetooth_ && makeLink_) {
        bluetooth_ = makeLink_(
            [this] { channel_->invokeMethod(QString::fromLatin1(event::kBluetoothChanged), bluetooth_->snapshot()); });
    }
    return bluetooth_.get();
}

void BluetoothService::scanBluetooth(const EncodableValue&, Result result) {
    if (BluetoothLink* link = bluetooth()) link->scan();
    result->success();
}

void BluetoothService::stopBluetoothScan(const EncodableValue&, Result result) {
    if (BluetoothLink* link = bluetooth()) link->stopScan();
    result->success();
}

void BluetoothService::connectBluetooth(const EncodableValue& args, Result result) {
    const QString* id = args.asString();
    // An argument that is not a string, such as the number 42, reaches the link as an empty id.
    if (BluetoothLink* link = bluetooth()) link->connect(id ? *id : QString());
    result->success();
}

void BluetoothService::disconnectBluetooth(const EncodableValue&, Result result) {
    if (BluetoothLink* link = bluetooth()) link->disconnect();
    result->success();
}

void BluetoothService::bluetoothState(const EncodableValue&, Result result) {
    const BluetoothLink* link = bluetooth();
    result->success(link ? link->snapshot() : unsupportedBluetooth());
}

}  // namespace zivo::host
