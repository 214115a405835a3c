#pragma once

#include <QColor>
#include <QRgb>
#include <QString>

namespace zivo::ui {

// The fixed colours the workspace's panels use by name.
namespace colour {
inline constexpr QRgb kAccentPurple = 0xFF7A62F0;
inline constexpr QRgb kGreen = 0xFF26A58B;
inline constexpr QRgb kGrey = 0xFF7F849B;
inline constexpr QRgb kOrange = 0xFFF2994A;
// The rooms' secondary lines and their error lines.
inline constexpr QRgb kSoftGrey = 0xFF8A889C;
inline constexpr QRgb kDeepOrange = 0xFFE0803A;
inline constexpr QRgb kBrandStart = 0xFF8A72F8;
inline constexpr QRgb kBrandMid = 0xFF5F86F0;
inline constexpr QRgb kBrandEnd = 0xFF2CC2A3;
inline constexpr QRgb kDialogDark = 0xF51E1C33;
inline constexpr QRgb kDialogLight = 0xF7FBFAFF;
}  // namespace colour

// A workspace colour at `alpha` (0 to 255), as a style sheet writes it.
inline QString tint(QRgb colour, int alpha) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour)).arg(alpha);
}

// A theme colour as the pages' style sheets write it.
inline QString cssColour(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 2);
}

}  // namespace zivo::ui
