#pragma once

#include "engine/encodable_value.h"

#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <optional>

namespace zivo::desktop {

// One screen as the host lists it, in points.
struct BuddyDisplay {
    std::int64_t id = 0;
    QSizeF size;     // the whole screen
    QRectF visible;  // without the desktop's panels, from the screen's top-left
    std::optional<double> mmWidth;
    bool main = false;

    // One entry of the host's display list: `id`, `w` and `h` must be numbers
    // (`id` truncated); a missing or non-number `vx`, `vy` counts as 0 and
    // `vw`, `vh` as the full size; `main` only when it is the boolean true.
    static std::optional<BuddyDisplay> fromMap(const engine::EncodableValue& value);

    // The physical width gives the points per centimetre when it is believable
    // (at least 50 mm, 10..200 pt/cm); otherwise 38.
    double pointsPerCm() const;

    bool operator==(const BuddyDisplay&) const = default;
};

}  // namespace zivo::desktop
