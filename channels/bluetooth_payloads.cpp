/*
 * Converts the Bluetooth snapshot to and from the map sent over the channel. Both directions use
 * the same keys, so a key changed in one must change in the other. Reading is lenient: only a
 * value that isn't a map is refused as a whole, while unusable parts inside it are skipped.
 */
#include "channels/bluetooth_payloads.h"

#include "channels/channel_values.h"

namespace zivo::channels::bluetooth {

using engine::EncodableMap;
using engine::EncodableValue;
namespace values = channels::values;

namespace {

// A flag that can't be read as a boolean counts as false.
bool isTrue(const EncodableMap& map, const char* name) {
    return values::boolField(map, name).value_or(false);
}

void put(EncodableMap& map, const char* name, EncodableValue value) {
    map.append(EncodableValue(QString::fromLatin1(name)), std::move(value));
}

}  // namespace

std::optional<BluetoothSnapshot> BluetoothSnapshot::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    BluetoothSnapshot snapshot;
    snapshot.status = values::textField(map, key::kStatus);
    snapshot.scanning = isTrue(map, key::kScanning);
    for (const EncodableValue& entry : values::listOrEmpty(values::field(map, key::kNearby))) {
        // An entry that isn't a map is left out, and the rest of the list is still read.
        if (const EncodableMap* nearby = entry.asMap()) {
            snapshot.nearby.push_back({values::textField(*nearby, key::kId), values::textField(*nearby, key::kName)});
        }
    }
    if (const EncodableValue* device = values::field(map, key::kDevice); device && device->asMap()) {
        const EncodableMap& d = *device->asMap();
        const auto id = values::optionalTextField(d, key::kId);
        const auto name = values::optionalTextField(d, key::kName);
        // A device needs both texts: one with an id but no name leaves `device` unset, as if none
        // were selected. A missing `connected` only makes it false.
        if (id && name) snapshot.device = Device{*id, *name, isTrue(d, key::kConnected)};
    }
    return snapshot;
}

EncodableMap BluetoothSnapshot::toMap() const {
    EncodableMap map;
    put(map, key::kStatus, EncodableValue(status));
    put(map, key::kScanning, EncodableValue(scanning));
    engine::EncodableList list;
    for (const Nearby& entry : nearby) {
        EncodableMap item;
        put(item, key::kId, EncodableValue(entry.id));
        put(item, key::kName, EncodableValue(entry.name));
        list.push_back(EncodableValue(std::move(item)));
    }
    put(map, key::kNearby, EncodableValue(std::move(list)));
    // Without a device the key is left out altogether, which `fromValue` reads back as no device.
    if (device) {
        EncodableMap item;
        put(item, key::kId, EncodableValue(device->id));
        put(item, key::kName, EncodableValue(device->name));
        put(item, key::kConnected, EncodableValue(device->connected));
        put(map, key::kDevice, EncodableValue(std::move(item)));
    }
    return map;
}

}  // namespace zivo::channels::bluetooth
