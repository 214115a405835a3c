/*
 * Holds the light and dark colour sets, each built once on first use and then shared by reference,
 * and scales the opacity of a packed colour.
 */
#include "app/window/organic_palette.h"

#include "app/ui/workspace_colours.h"

#include <algorithm>

namespace zivo::window {

const OrganicPalette& OrganicPalette::light() {
    using ui::colour::kBrandEnd, ui::colour::kBrandMid, ui::colour::kBrandStart;
    static const OrganicPalette palette{false,      kBrandStart, kBrandMid,  kBrandEnd,  0.66,
                                        0xBFFFFFFF, 0x3DFFFFFF,  0x3A2A1D63, 0x478A72F8, 0x59FFFFFF,
                                        0xD1FBFAFF, 0x38FFFFFF,  0x5CFFFFFF};
    return palette;
}

const OrganicPalette& OrganicPalette::darkPalette() {
    static const OrganicPalette palette{true,       0xFF5B45C9, 0xFF3A5DC2, 0xFF168C75, 0.52,
                                        0x80FFFFFF, 0x24FFFFFF, 0x73000000, 0x3D7A62F0, 0x26FFFFFF,
                                        0xC7171629, 0x29FFFFFF, 0x47FFFFFF};
    return palette;
}

// The packed colour carries its alpha in the top byte, and fromRgba() keeps it. 0x80FFFFFF with f
// = 0.5 goes from about 0.50 to 0.25, while a large f stops at 1.
QColor withAlphaFactor(QRgb colour, double f) {
    QColor c = QColor::fromRgba(colour);
    c.setAlphaF(float(std::clamp(c.alphaF() * f, 0.0, 1.0)));
    return c;
}

}  // namespace zivo::window
