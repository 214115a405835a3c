#pragma once

#include "host/services/menu_bar/rules/status_icon.h"

#include <QColor>
#include <QIcon>
#include <QImage>

namespace zivo::host::status_icons {

// The orange of the memory dot.
inline const QColor memoryOrange{255, 149, 0};

// The icon for a choice, 18 × 18 points (20 × 18 with the memory dot),
// drawn in the foreground colour at `scale` pixels per point.
QImage render(const status_icon::Choice& choice, const QColor& foreground, qreal scale);

// The same at one and two pixels per point.
QIcon icon(const status_icon::Choice& choice, const QColor& foreground);

}  // namespace zivo::host::status_icons
