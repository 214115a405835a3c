/*
 * Converts the frontmost app's answer between its struct and the channel's map, using the same
 * three keys both ways so that a value written by toMap reads back equal.
 */
#include "channels/desktop_control_payloads.h"

#include "channels/channel_values.h"

namespace zivo::channels::desktop_control {

using engine::EncodableMap;
using engine::EncodableValue;
namespace values = channels::values;

namespace {

void put(EncodableMap& map, const char* name, EncodableValue value) {
    map.append(EncodableValue(QString::fromLatin1(name)), std::move(value));
}

}  // namespace

std::optional<FrontmostApp> FrontmostApp::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    // Only a non-map gives none: an empty map gives empty texts and false. textField also
    // converts, so a name sent as the integer 7 reads as "7".
    return FrontmostApp{values::textField(map, key::kName), values::textField(map, key::kBundle),
                        values::boolField(map, key::kFrontmost).value_or(false)};
}

EncodableMap FrontmostApp::toMap() const {
    EncodableMap map;
    put(map, key::kName, EncodableValue(name));
    put(map, key::kBundle, EncodableValue(bundle));
    put(map, key::kFrontmost, EncodableValue(frontmost));
    return map;
}

}  // namespace zivo::channels::desktop_control
