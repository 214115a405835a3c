/*
 * Turns an image's alpha into rectangles: each row becomes a list of runs, and equal neighbouring
 * rows merge into one band. rescanned does this for the repainted part alone and splices the
 * result into the earlier rectangles through QRegion.
 */
#include "host/panels/rules/painted_area.h"

#include <QRegion>

#include <utility>

namespace zivo::host::painted_area {

namespace {

using Runs = std::vector<std::pair<int, int>>;  // [left, right) in pixels

// Into `runs`, whose storage is reused from row to row.
void runsOf(const QRgb* row, int left, int right, Runs& runs) {
    runs.clear();
    int x = left;
    while (x < right) {
        while (x < right && qAlpha(row[x]) < shownAlpha) {
            ++x;
        }
        const int start = x;
        while (x < right && qAlpha(row[x]) >= shownAlpha) {
            ++x;
        }
        // A row that ends in faint pixels leaves start at `right`; this drops the empty run.
        if (x > start) {
            runs.emplace_back(start, x);
        }
    }
}

void addBand(std::vector<QRect>& out, const Runs& runs, int top, int bottom) {
    for (const auto& [left, right] : runs) {
        out.emplace_back(left, top, right - left, bottom - top);
    }
}

}  // namespace

std::vector<QRect> rects(const QImage& image, const QRect& area) {
    const QRect clipped = area & image.rect();
    if (clipped.isEmpty()) {
        return {};
    }
    if (!image.hasAlphaChannel()) {
        return {clipped};
    }
    // Both formats hold a pixel as a QRgb with the same alpha, so they are read without a copy.
    const bool direct =
        image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32;
    const QImage converted = direct ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage& pixels = direct ? image : converted;

    std::vector<QRect> out;
    Runs band;
    Runs runs;
    // `band` holds the runs of the rows from bandTop up to, but not including, y. It starts empty,
    // so blank rows at the top add nothing.
    int bandTop = clipped.top();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        runsOf(row, clipped.left(), clipped.right() + 1, runs);
        if (runs != band) {
            addBand(out, band, bandTop, y);
            std::swap(band, runs);
            bandTop = y;
        }
    }
    // The last band is still open here. QRect::bottom() is the last row itself, hence the 1.
    addBand(out, band, bandTop, clipped.bottom() + 1);
    return out;
}

std::vector<QRect> rescanned(const std::vector<QRect>& shown, const QImage& image, const QRect& repainted) {
    const QRect scanned = repainted & image.rect();
    // Both lists are banded as QRegion keeps its own rectangles.
    QRegion area;
    // setRects expects sorted bands without overlaps, so `shown` must come from rects or from this
    // function.
    area.setRects(shown.data(), int(shown.size()));
    const std::vector<QRect> found = rects(image, scanned);
    QRegion fresh;
    fresh.setRects(found.data(), int(found.size()));
    // Subtracting first removes pixels that are no longer painted; uniting alone would keep them.
    area = area.subtracted(scanned).united(fresh);
    return {area.begin(), area.end()};
}

}  // namespace zivo::host::painted_area
