#pragma once

#include "app/base/listenable.h"

#include <QRectF>

#include <optional>

namespace zivo::delivery {

// Where the pop-up's stage draws its scene, in the pop-up view's own points;
// nothing until a pop-up has shown a stage, and never reset. The pop-up view
// writes it, the entrance overlay aims the climb at it.
Listenable<std::optional<QRectF>>& popupSceneRect();

}  // namespace zivo::delivery
