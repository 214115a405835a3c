#pragma once

namespace zivo::buddy::paint {

// The value that `Build` makes, built on first use and kept for the life of
// the program: fixed paths and gradients cost nothing per frame.
//   const QPainterPath& star = builtOnce<&buildStar>();
template <auto Build>
const auto& builtOnce() {
    static const auto value = Build();
    return value;
}

}  // namespace zivo::buddy::paint
