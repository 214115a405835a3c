#pragma once

#include <QPainterPath>

namespace zivo::buddy::paint {

// A new closed five-pointed star centred at the origin, its first point
// straight up, its points at `outer` and its inner corners at `inner`. Builds
// a path on every call: call it only to build cached stars.
QPainterPath starPath(double outer, double inner);

}  // namespace zivo::buddy::paint
