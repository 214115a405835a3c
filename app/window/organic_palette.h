#pragma once

#include <QColor>
#include <QRgb>

#include <array>

namespace zivo::window {

// The window's two colour sets; the dark one follows a dark desktop.
struct OrganicPalette {
    bool dark = false;
    QRgb gradientStart, gradientMid, gradientEnd;
    double fillAlpha;
    QRgb rim, innerEdge, shadow, outerGlow, sheen, core, button, buttonActive;

    static const OrganicPalette& light();
    static const OrganicPalette& darkPalette();
    static const OrganicPalette& forDark(bool dark) { return dark ? darkPalette() : light(); }

    std::array<QRgb, 3> gradient() const { return {gradientStart, gradientMid, gradientEnd}; }
};

// The colour with its alpha multiplied by f (clamped to 0..1).
QColor withAlphaFactor(QRgb colour, double f);

}  // namespace zivo::window
