/*
 * Derives the texts and lists for a Bluetooth panel from a loosely typed state map, and words the
 * sentence for a failed command. Both functions are pure: they keep no state and depend on their
 * arguments alone. Input of an unexpected shape gives defaults instead of an error.
 */
#include "app/devices/bluetooth_view.h"

namespace zivo::devices {

BluetoothView bluetoothView(const Json& state) {
    BluetoothView view;
    const Json& status = json::member(state, "status");
    view.status = status.is_string() ? json::toQString(status) : QStringLiteral("Ready to scan.");
    if (const Json& device = json::member(state, "device"); device.is_object()) {
        // A device map without a true "connected" member reads as still connecting; there is no
        // third wording.
        view.device = LinkedDevice{json::memberText(device, "name"), json::memberIsTrue(device, "connected")
                                                                         ? QStringLiteral("Bluetooth link connected")
                                                                         : QStringLiteral("Connecting…")};
    }
    // The text "true" does not count, so the button then still offers to scan.
    view.scanning = json::memberIsTrue(state, "scanning");
    view.scanButton = view.scanning ? QStringLiteral("Stop scanning") : QStringLiteral("Scan for devices");
    if (const Json& nearby = json::member(state, "nearby"); nearby.is_array()) {
        for (const Json& entry : nearby) {
            // Entries that are not maps are dropped, but a map with missing or mistyped fields
            // still gets a row.
            if (entry.is_object())
                view.nearby.push_back({json::memberText(entry, "id"), json::memberText(entry, "name")});
        }
    }
    return view;
}

// Joins two parts: the command picks the opening clause, the failure its ending. Each return
// closes the sentence with a full stop.
QString bluetoothFailureText(BluetoothCommand command, BluetoothFailure failure, const QString& reason) {
    QString what;
    switch (command) {
        case BluetoothCommand::connect:
            what = QStringLiteral("Zivo couldn’t connect to that device");
            break;
        case BluetoothCommand::disconnect:
            what = QStringLiteral("Zivo couldn’t disconnect that device");
            break;
        case BluetoothCommand::stopScan:
            what = QStringLiteral("The Bluetooth scan didn’t stop");
            break;
        case BluetoothCommand::scan:
            what = QStringLiteral("The Bluetooth scan didn’t start");
            break;
    }
    switch (failure) {
        case BluetoothFailure::noService:
            return what + QStringLiteral(": Zivo’s Bluetooth service isn’t running.");
        case BluetoothFailure::refused:
            // A blank reason would leave a dangling colon, so it breaks out to the bare clause at
            // the end.
            if (!reason.trimmed().isEmpty()) {
                QString text = what + QStringLiteral(": ") + reason.trimmed();
                // "No adapter" gains a full stop, while "No adapter." keeps its single one.
                if (!text.endsWith(u'.')) text += u'.';
                return text;
            }
            break;
        case BluetoothFailure::unreachable:
            return what + QStringLiteral(": Zivo couldn’t reach its Bluetooth service.");
    }
    return what + u'.';
}

}  // namespace zivo::devices
