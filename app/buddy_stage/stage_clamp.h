#pragma once

#include <algorithm>

namespace zivo::buddy_stage {

// Clamps without asking lo <= hi: a tiny overlay gives `lo`.
inline double clampTo(double value, double lo, double hi) {
    return std::max(lo, std::min(value, hi));
}

}  // namespace zivo::buddy_stage
