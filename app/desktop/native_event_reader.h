#pragma once

#include "app/desktop/native_event.h"
#include "engine/encodable_value.h"

#include <QString>

#include <optional>

namespace zivo::desktop {

// The typed event of one host call (or of one event replayed from `ready`).
// Nothing for `displaysChanged` (it carries no event), for a method the app
// does not know, and for a reminder event without a reminder id. Malformed
// arguments never fail: they fall back to empty text, none or `unknown`.
std::optional<NativeEvent> readNativeEvent(const QString& method, const engine::EncodableValue& arguments);

}  // namespace zivo::desktop
