#pragma once

#include <QImage>

#include <vector>

namespace zivo::buddy {

// One part image of the rig, prepared once when it is loaded: its halvings
// (so that a part drawn small samples a level near its drawn size) and the
// same levels with the far-side tint multiplied in, alpha kept.
class RigPartImage {
public:
    explicit RigPartImage(const QImage& image);

    // The level to sample when one pixel of the full image covers `drawnScale`
    // device pixels: the smallest level still at least as large as drawn.
    const QImage& level(double drawnScale, bool farSide) const;
    const QImage& full() const { return levels_.front(); }

    // The far-side tint, a slightly blue-grey darkening (0xFFBDBFCC multiplied).
    static QImage tinted(const QImage& image);

private:
    std::vector<QImage> levels_;
    std::vector<QImage> tintedLevels_;
};

}  // namespace zivo::buddy
