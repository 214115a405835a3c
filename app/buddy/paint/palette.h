#pragma once

#include "app/buddy/model/character_look.h"

#include <QColor>

namespace zivo::buddy::paint {

// A palette colour as the canvas takes it.
inline QColor color(Argb argb) {
    return QColor::fromRgba(argb);
}

// The same colour with its opacity multiplied by `opacity` (clamped to 0..1).
QColor withOpacity(Argb argb, double opacity);

// The colours that recur across the vector buddy, so every painter draws
// from one palette. The characters' skin and hair are their looks'.
namespace palette {
inline constexpr Argb ink = 0xFF2A2350;         // outlines, pupils, texts, lines of the face
inline constexpr Argb gold = 0xFFFFC83D;        // sparkles, tiny stars, alarm badges, confetti
inline constexpr Argb teal = 0xFF2CC2A3;        // second sparkle, the girl's bows, confetti
inline constexpr Argb violet = 0xFF8A72F8;      // confetti, start of the sign gradient
inline constexpr Argb blue = 0xFF5F86F0;        // confetti, middle of the sign gradient
inline constexpr Argb coral = 0xFFFF7A6B;       // confetti, hearts
inline constexpr Argb orange = 0xFFFF8A2B;      // every other star of pride
inline constexpr Argb deepViolet = 0xFF6A52DE;  // the sleeping z's
inline constexpr Argb mouth = 0xFF6B1F3D;       // inside of open mouths
inline constexpr Argb tongue = 0xFFFF7C8F;
inline constexpr Argb cheek = 0xFFFF8E9E;  // cheeks and blush
inline constexpr Argb dust = 0xFFEAE6FF;
inline constexpr Argb shadow = 0x242A2350;  // ground shadow
inline constexpr Argb white = 0xFFFFFFFF;
}  // namespace palette

}  // namespace zivo::buddy::paint
