#include "app/devices/bluetooth_view.h"

namespace zivo::devices {

BluetoothView bluetoothView(const Json& state) {
    BluetoothView view;
    const Json& status = json::member(state, "status");
    view.status = status.is_string() ? json::toQString(status) : QStringLiteral("Ready to scan.");
    if (const Json& device = json::member(state, "device"); device.is_object()) {
        view.device = LinkedDevice{json::memberText(device, "name"), json::memberIsTrue(device, "connected")
                                                                         ? QStringLiteral("Bluetooth link connected")
                                                                         : QStringLiteral("Connecting…")};
    }
    view.scanning = json::memberIsTrue(state, "scanning");
    view.scanButton = view.scanning ? QStringLiteral("Stop scanning") : QStringLiteral("Scan for devices");
    if (const Json& nearby = json::member(state, "nearby"); nearby.is_array()) {
        for (const Json& entry : nearby) {
            if (entry.is_object())
                view.nearby.push_back({json::memberText(entry, "id"), json::memberText(entry, "name")});
        }
    }
    return view;
}

}  // namespace zivo::devices
