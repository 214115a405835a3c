/*
 * Reads loosely shaped JSON into device counts, taking a wrong type at any level as no device
 * instead of failing.
 */
#include "app/home/device_counts.h"

namespace zivo::home {

Json remotePeers(const Json& connections) {
    if (!connections.is_object()) return Json::array();
    const auto peers = connections.find("peers");
    if (peers == connections.end() || !peers->is_array()) return Json::array();
    Json maps = Json::array();
    for (const Json& peer : *peers) {
        // Entries that are not objects are left out, so a list of one object and one number counts
        // as 1.
        if (peer.is_object()) maps.push_back(peer);
    }
    return maps;
}

Json bluetoothDevice(const Json& bluetooth) {
    if (!bluetooth.is_object()) return Json();
    const auto device = bluetooth.find("device");
    return device != bluetooth.end() && device->is_object() ? *device : Json();
}

QString deviceCountLine(const Json& connections, const Json& bluetooth) {
    return QString::number(remotePeers(connections).size()) + QStringLiteral(" Wi-Fi · ") +
           QString::number(bluetoothDevice(bluetooth).is_null() ? 0 : 1) + QStringLiteral(" Bluetooth");
}

}  // namespace zivo::home
