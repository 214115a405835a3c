#pragma once

namespace zivo::buddy::paint {

// The standard ease-out-back curve over v in 0..1: rises past 1 (by about
// 10 % at its peak) and settles back to exactly 1 at v = 1.
constexpr double easeOutBack(double v) {
    const double u = v - 1;
    return 1 + 2.70158 * u * u * u + 1.70158 * u * u;
}

}  // namespace zivo::buddy::paint
