#pragma once

#include "app/buddy/model/character_look.h"

namespace zivo::buddy::assetgen {

// The boy's own colours. Skin and hair are those the sprite renderer paints
// with (its lids and mouth patches), so painted pieces meet the bitmaps without
// a seam; the clothes are his own, from the buddy's palette family.
namespace boy_palette {
inline constexpr Argb skin = 0xFFF9C2A0;      // the body's skin, and the lids painted over turn_front
inline constexpr Argb faceSkin = 0xFFFABD99;  // the faces' skin, under the lip-sync patch
inline constexpr Argb skinShade = 0xFFE2A57C;
inline constexpr Argb hair = 0xFF3B2A26;
inline constexpr Argb hairShine = 0xFF5C4640;
inline constexpr Argb shirt = 0xFFFFC83D;
inline constexpr Argb shirtShade = 0xFFE9A92A;
inline constexpr Argb stripe = 0xFFFF7A6B;
inline constexpr Argb shorts = 0xFF5F86F0;
inline constexpr Argb shortsShade = 0xFF4A6CD4;
inline constexpr Argb shoe = 0xFFFF7A6B;
inline constexpr Argb shoeShade = 0xFFE55E52;
inline constexpr Argb sole = 0xFFFFFFFF;
inline constexpr Argb sock = 0xFFFFFFFF;
inline constexpr Argb skinShadeSoft = 0xFFEDAA88;
inline constexpr Argb eyeWhite = 0xFFFFFFFF;
}  // namespace boy_palette

}  // namespace zivo::buddy::assetgen
