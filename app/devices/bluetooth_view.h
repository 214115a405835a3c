#pragma once

#include "app/base/json_value.h"

#include <QString>

#include <optional>
#include <vector>

namespace zivo::devices {

struct NearbyDevice {
    QString id;
    QString name;
};

struct LinkedDevice {
    QString name;
    QString subtitle;  // "Bluetooth link connected" or "Connecting…"
};

// What the Bluetooth segment shows of the host's Bluetooth state map; any
// field missing or of the wrong type reads as its default.
struct BluetoothView {
    QString status;
    std::optional<LinkedDevice> device;
    bool scanning = false;
    QString scanButton;  // "Stop scanning" or "Scan for devices"
    std::vector<NearbyDevice> nearby;
};

BluetoothView bluetoothView(const Json& state);

// A Bluetooth command the devices room sends the host.
enum class BluetoothCommand { scan, stopScan, connect, disconnect };

// How a Bluetooth command to the host's Bluetooth service failed.
enum class BluetoothFailure {
    noService,    // the host has no Bluetooth service
    refused,      // the service answered with an error
    unreachable,  // the call itself failed
};

// The sentence for a failed `command`; `reason` is the service's message of
// a refusal.
QString bluetoothFailureText(BluetoothCommand command, BluetoothFailure failure, const QString& reason = {});

}  // namespace zivo::devices
