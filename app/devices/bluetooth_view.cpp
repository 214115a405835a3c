#include "app/devices/bluetooth_view.h"

namespace zivo::devices {

namespace {

const Json& member(const Json& map, const char* name) {
    static const Json none;
    if (!map.is_object()) return none;
    const auto it = map.find(name);
    return it == map.end() ? none : *it;
}

QString text(const Json& map, const char* name) {
    const Json& value = member(map, name);
    return value.is_string() ? json::toQString(value) : QString();
}

bool exactlyTrue(const Json& map, const char* name) {
    const Json& value = member(map, name);
    return value.is_boolean() && value.get<bool>();
}

}  // namespace

BluetoothView bluetoothView(const Json& state) {
    BluetoothView view;
    const Json& status = member(state, "status");
    view.status = status.is_string() ? json::toQString(status) : QStringLiteral("Ready to scan.");
    if (const Json& device = member(state, "device"); device.is_object()) {
        view.device = LinkedDevice{text(device, "name"), exactlyTrue(device, "connected")
                                                             ? QStringLiteral("Bluetooth link connected")
                                                             : QStringLiteral("Connecting…")};
    }
    view.scanning = exactlyTrue(state, "scanning");
    view.scanButton = view.scanning ? QStringLiteral("Stop scanning") : QStringLiteral("Scan for devices");
    if (const Json& nearby = member(state, "nearby"); nearby.is_array()) {
        for (const Json& entry : nearby) {
            if (entry.is_object()) view.nearby.push_back({text(entry, "id"), text(entry, "name")});
        }
    }
    return view;
}

}  // namespace zivo::devices
