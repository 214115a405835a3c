/*
 * Flattens a channel value into a map whose values are all texts, so that later code need not
 * handle several value types. Entries are taken in the order of the source map.
 */
#include "host/services/desktop_control/rules/mac_action_strings.h"

#include "channels/channel_values.h"

namespace zivo::host {

engine::EncodableMap macActionStrings(const engine::EncodableValue& value) {
    engine::EncodableMap out;
    const engine::EncodableMap* map = value.asMap();
    if (!map) return out;
    for (std::size_t i = 0; i < map->size(); ++i) {
        const engine::EncodableValue& key = map->keyAt(i);
        const engine::EncodableValue& item = map->valueAt(i);
        // An entry whose key is not a text is dropped, whatever its value.
        if (!key.asString()) continue;
        switch (item.kind()) {
            case engine::EncodableValue::Kind::String:
            case engine::EncodableValue::Kind::Bool:
            case engine::EncodableValue::Kind::Int32:
            case engine::EncodableValue::Kind::Int64:
            case engine::EncodableValue::Kind::Float64:
                // The key is passed on unchanged; only the value is turned into text.
                out.append(key, engine::EncodableValue(channels::values::textOf(item)));
                break;
            default:
                break;
        }
    }
    return out;
}

}  // namespace zivo::host
