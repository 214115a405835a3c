#pragma once

#include "channels/bluetooth_channel.h"
#include "engine/encodable_value.h"

#include <QString>

#include <optional>
#include <vector>

// The map of `zivo/bluetooth` as a value of its own with its conversion to
// and from the channel's map.
namespace zivo::channels::bluetooth {

// bluetoothChanged and bluetoothState's answer: the host's Bluetooth LE link.
struct BluetoothSnapshot {
    struct Nearby {
        QString id;  // upper-case UUID text with hyphens
        QString name;
        bool operator==(const Nearby&) const = default;
    };
    struct Device {
        QString id;
        QString name;
        bool connected = false;
        bool operator==(const Device&) const = default;
    };
    QString status;
    bool scanning = false;
    std::vector<Nearby> nearby;    // by name
    std::optional<Device> device;  // while one is selected

    // Entries of the wrong kind are left out; a device without an id or name
    // reads as none.
    static std::optional<BluetoothSnapshot> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const BluetoothSnapshot&) const = default;
};

}  // namespace zivo::channels::bluetooth
