#pragma once

#include "app/base/json_value.h"

#include <QString>

namespace zivo::home {

// The phones of the Wi-Fi remote (an empty list when missing or odd).
Json remotePeers(const Json& connections);
// The linked Bluetooth device, or null.
Json bluetoothDevice(const Json& bluetooth);
// The strip's count line: "2 Wi-Fi · 1 Bluetooth".
QString deviceCountLine(const Json& connections, const Json& bluetooth);

}  // namespace zivo::home
