#pragma once

// The `zivo/bluetooth` channel: the devices room links one Bluetooth LE
// device through the host, and the host tells it every change of the link.
namespace zivo::channels::bluetooth {

inline constexpr const char* kName = "zivo/bluetooth";

// Methods the app calls on the host. The link is made by the first of them.
namespace host_method {
// No arguments; answers the link's snapshot map.
inline constexpr const char* kBluetoothState = "bluetoothState";
inline constexpr const char* kDisconnectBluetooth = "disconnectBluetooth";
inline constexpr const char* kScanBluetooth = "scanBluetooth";
inline constexpr const char* kStopBluetoothScan = "stopBluetoothScan";
// The device's identifier as a text.
inline constexpr const char* kConnectBluetooth = "connectBluetooth";
}  // namespace host_method

// Events the host sends; the app's answer is ignored.
namespace app_method {
// The link's snapshot map, after every change.
inline constexpr const char* kBluetoothChanged = "bluetoothChanged";
}  // namespace app_method

// The snapshot map: status, scanning, nearby [{id, name}] and, while one is
// selected, device {id, name, connected}.
namespace key {
inline constexpr const char* kStatus = "status";
inline constexpr const char* kScanning = "scanning";
inline constexpr const char* kNearby = "nearby";
inline constexpr const char* kDevice = "device";
inline constexpr const char* kId = "id";
inline constexpr const char* kName = "name";
inline constexpr const char* kConnected = "connected";
}  // namespace key

}  // namespace zivo::channels::bluetooth
