#pragma once

#include "engine/method_channel.h"
#include "host/services/bluetooth/bluetooth_link.h"

#include <memory>

namespace zivo::host {

// The host's Bluetooth service behind `zivo/bluetooth`: it makes the link on
// the first call and tells the app every change of it. Every call is
// answered at once on the main thread, never with an error; an unknown name
// is not implemented.
class BluetoothService {
public:
    // Without a way to make the link, Bluetooth reads as not supported.
    BluetoothService(engine::MessengerEnd& messenger, BluetoothLinkFactory makeLink);
    ~BluetoothService();
    BluetoothService(const BluetoothService&) = delete;
    BluetoothService& operator=(const BluetoothService&) = delete;

private:
    using Result = std::unique_ptr<engine::MethodResult>;
    using Handler = void (BluetoothService::*)(const engine::EncodableValue& args, Result result);
    struct Row {
        const char* method;
        Handler handler;
    };
    // Every method the app may call; any other name is not implemented.
    static const Row kTable[];

    void dispatch(const engine::MethodCall& call, Result result);

    // The channel's methods, one a row of the table in bluetooth_service.cpp.
    void scanBluetooth(const engine::EncodableValue& args, Result result);
    void stopBluetoothScan(const engine::EncodableValue& args, Result result);
    void connectBluetooth(const engine::EncodableValue& args, Result result);
    void disconnectBluetooth(const engine::EncodableValue& args, Result result);
    void bluetoothState(const engine::EncodableValue& args, Result result);

    BluetoothLink* bluetooth();

    BluetoothLinkFactory makeLink_;
    std::unique_ptr<engine::MethodChannel> channel_;
    std::unique_ptr<BluetoothLink> bluetooth_;
};

}  // namespace zivo::host
