/*
 * Maps a phase in cycles to a smoothly swinging alpha.
 */
#include "app/home/live_tail.h"

#include <cmath>
#include <numbers>

namespace zivo::home {

double pulseAlpha(double phase) {
    // The sine's -1..1 becomes 0..1, then 0..0.5, then 0.45..0.95: phase 0 gives 0.7, 0.25 gives
    // 0.95 and 0.75 gives 0.45.
    return (std::sin(2 * std::numbers::pi * phase) + 1) / 2 * 0.5 + 0.45;
}

}  // namespace zivo::home
