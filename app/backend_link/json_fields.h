#pragma once

// Reading the backend's and the host's maps, where any key may be missing or
// of another type than expected.

#include "app/base/json_value.h"

#include <QString>

namespace zivo::assistant {

// The value under `key`, or nothing when `map` is no map or lacks it.
inline const Json* fieldOf(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    return it != map.end() ? &*it : nullptr;
}

// Only the value true counts.
inline bool isTrueAt(const Json& map, const char* key) {
    const Json* value = fieldOf(map, key);
    return value && *value == Json(true);
}

inline bool isMapAt(const Json& map, const char* key) {
    const Json* value = fieldOf(map, key);
    return value && value->is_object();
}

// The text under `key`; empty when it is no text.
inline QString textAt(const Json& map, const char* key) {
    const Json* value = fieldOf(map, key);
    return value && value->is_string() ? json::toQString(*value) : QString();
}

// An outcome of an action: {"success", "message"}.
inline Json outcomeOf(bool success, const QString& message) {
    return Json{{"success", success}, {"message", json::fromQString(message)}};
}

}  // namespace zivo::assistant
