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

QString bluetoothFailureText(const QString& method, BluetoothFailure failure, const QString& reason) {
    QString what;
    if (method == u"connectBluetooth") {
        what = QStringLiteral("Zivo couldn’t connect to that device");
    } else if (method == u"disconnectBluetooth") {
        what = QStringLiteral("Zivo couldn’t disconnect that device");
    } else if (method == u"stopBluetoothScan") {
        what = QStringLiteral("The Bluetooth scan didn’t stop");
    } else {
        what = QStringLiteral("The Bluetooth scan didn’t start");
    }
    switch (failure) {
        case BluetoothFailure::noService:
            return what + QStringLiteral(": Zivo’s voice service, which runs Bluetooth, isn’t running.");
        case BluetoothFailure::refused:
            if (!reason.trimmed().isEmpty()) {
                QString text = what + QStringLiteral(": ") + reason.trimmed();
                if (!text.endsWith(u'.')) text += u'.';
                return text;
            }
            break;
        case BluetoothFailure::unreachable:
            return what + QStringLiteral(": Zivo couldn’t reach its voice service.");
    }
    return what + u'.';
}

}  // namespace zivo::devices
