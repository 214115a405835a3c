#pragma once

// Rectangles and sizes as the stage and motion sub-commands print them.

#include "app/base/json_value.h"

#include <QRectF>
#include <QSizeF>

namespace zivo::probe {

inline Json rectJson(const QRectF& rect) {
    return Json{{"x", rect.x()}, {"y", rect.y()}, {"w", rect.width()}, {"h", rect.height()}};
}

}  // namespace zivo::probe
