#pragma once

#include "engine/encodable_value.h"
#include "host/pure/menu_reminder.h"
#include "host/pure/panel_geometry.h"
#include "host/pure/screen_rect.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace zivo::host::native_arguments {

// Anything but a map reads as the empty map.
const engine::EncodableMap& mapOrEmpty(const engine::EncodableValue& arguments);

// A Boolean under the key, else the fallback.
bool readBool(const engine::EncodableMap& map, const char* key, bool fallback);
// Any number (32- or 64-bit integer or float) as a 64-bit float.
std::optional<double> readNumber(const engine::EncodableMap& map, const char* key);
// A rectangle {x, y, w, h}; nothing when one of the four is missing.
std::optional<ScreenRect> readRect(const engine::EncodableMap& map);
// `rects`: the complete rectangles in their order.
std::vector<ScreenRect> readRects(const engine::EncodableMap& map);

// `displayId` and the rectangle; nothing when any is missing, or when the
// identifier is not a whole number a display can have.
std::optional<panel_geometry::Home> readPanelHome(const engine::EncodableMap& map);

// "left" exactly anchors on the left; anything else on the right.
panel_geometry::Anchor readAnchor(const engine::EncodableMap& map);

// Entries without an id or a text title are dropped; `id` is taken in its
// text form, `due` is milliseconds since the epoch (a number no date can
// hold counts as none).
std::vector<ZivoMenuReminder> readMenuReminders(const engine::EncodableMap& map);

// `items` as titles; an entry that is not text keeps its place with an empty
// title, so the picked index still names the app's item.
std::vector<QString> readMenuItems(const engine::EncodableMap& map);

}  // namespace zivo::host::native_arguments
