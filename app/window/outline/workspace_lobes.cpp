#include "app/window/outline/workspace_lobes.h"

#include <algorithm>
#include <cmath>

namespace zivo::window {

std::array<Lobe, 3> workspaceLobes(QSizeF size) {
    const double w = size.width(), h = size.height();
    // Below the comfortable 420 points only a small screen limits the
    // workspace: the body then grows to nearly its whole height and squares
    // off, so that the rooms keep space for their rows (fully at 320).
    const double squeezed = std::clamp((kComfortableWorkspaceHeight - h) / 100, 0.0, 1.0);
    return {Lobe{{0.445 * w, 0.5 * h}, 0.36 * w, (0.37 + 0.12 * squeezed) * h, 4 + 4 * squeezed},
            Lobe{{0.83 * w, 0.24 * h}, 0.075 * w, 0.1 * h, 2}, Lobe{{0.835 * w, 0.76 * h}, 0.058 * w, 0.078 * h, 2}};
}

std::vector<Lobe> translateLobes(const std::vector<Lobe>& lobes, QPointF offset) {
    std::vector<Lobe> moved = lobes;
    for (Lobe& lobe : moved) lobe.centre += offset;
    return moved;
}

QRectF lobeZone(const Lobe& lobe) {
    if (!(lobe.rx > 1e-6) || !(lobe.ry > 1e-6)) return QRectF(lobe.centre, QSizeF(0, 0));
    const double n = std::isfinite(lobe.n) && lobe.n > 0.5 ? lobe.n : 2.0;
    // Where the superellipse crosses its 45-degree diagonal.
    const double c = std::pow(2.0, -1.0 / n);
    const double w = 2 * std::max(lobe.rx * c - 22, 0.0);
    const double h = 2 * std::max(lobe.ry * c - 22, 0.0);
    return QRectF(lobe.centre.x() - w / 2, lobe.centre.y() - h / 2, w, h);
}

}  // namespace zivo::window
