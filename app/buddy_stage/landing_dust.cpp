/*
 * Computes the six puffs directly from the progress, keeping no state between frames.
 */
#include "app/buddy_stage/landing_dust.h"

namespace zivo::buddy_stage {

std::optional<std::array<DustPuff, 6>> landingDustPuffs(QPointF feet, double unit, double progress) {
    const double p = progress;
    // Written so that NaN is refused too.
    if (!(p > 0 && p < 1)) return std::nullopt;
    // Fading is slow at both ends, while the drift starts fast and settles: at 0.5 `fade` is 0.5
    // but `out` is already 0.875.
    const double fade = 1 - p * p * (3 - 2 * p);
    const double out = 1 - (1 - p) * (1 - p) * (1 - p);
    std::array<DustPuff, 6> puffs;
    int i = 0;
    for (const double side : {-1.0, 1.0}) {
        for (int j = 0; j < 3; ++j) {
            puffs[i++] = DustPuff{
                .centre = {feet.x() + (16 + 14 * j + 30 * out) * side * unit, feet.y() + (-4 - 3 * j - 8 * out) * unit},
                .radius = (5 + 2.5 * j) * unit * (0.6 + 0.6 * out),
                .fillOpacity = 0.85 * fade,
                .strokeOpacity = 0.35 * fade};
        }
    }
    return puffs;
}

}  // namespace zivo::buddy_stage
