#pragma once

#include "engine/encodable_value.h"

#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <optional>

namespace zivo::desktop {

// Where things are on the display the entrance overlay covers, in points from
// that display's top-left corner (which is also the overlay's own space).
struct EntranceGeometry {
    QSizeF size;  // the whole display
    QRectF popup;
    std::optional<QRectF> strip;      // while the strip window is visible
    std::optional<QRectF> popupLeft;  // the pop-up anchored on the left
    std::optional<QRectF> visible;    // the display's visible area
    std::optional<std::int64_t> displayId;

    // The host's geometry answer. Without numbers `width` and `height` and
    // valid rectangles `notch` and `popup` there is no geometry; the notch
    // only decides validity and is not kept.
    static std::optional<EntranceGeometry> fromMap(const engine::EncodableValue& value);

    bool operator==(const EntranceGeometry&) const = default;
};

}  // namespace zivo::desktop
