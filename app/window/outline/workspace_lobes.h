#pragma once

#include "app/window/outline/lobe.h"

#include <QRectF>
#include <QSizeF>

#include <array>
#include <vector>

namespace zivo::window {

// The workspace's smallest comfortable height; a smaller one is a small
// screen's.
inline constexpr double kComfortableWorkspaceHeight = 420;

// The window's three lobes for a workspace: the body that holds the rooms,
// the voice orb's lobe at the upper right and the buttons' lobe below it. On
// a workspace below the comfortable height the body takes more of it.
std::array<Lobe, 3> workspaceLobes(QSizeF size);

std::vector<Lobe> translateLobes(const std::vector<Lobe>& lobes, QPointF offset);

// Where content fits inside one lobe: its inscribed rectangle less a
// 22-point margin on every side; an empty rectangle at the centre for a lobe
// without area.
QRectF lobeZone(const Lobe& lobe);

}  // namespace zivo::window
