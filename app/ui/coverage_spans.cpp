/*
 * Turns a painter path into runs of pixels with their coverage, and blends packed 32-bit pixels by
 * such coverage. The path is copied into an `Outline`, whose vectors are lent to FreeType by
 * pointer. The rasterizer then calls `onSpans`, which converts each run and passes it to the
 * caller's `row` through a `Context`. The outline and context live on the stack of
 * `forEachCoverageSpan`, which is enough because rendering ends before it returns. `scaleChannels`
 * and `layOver` are plain integer arithmetic and share no state with the rest.
 */
#include "app/ui/coverage_spans.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace zivo::ui {

namespace {

// One FreeType instance per thread: the rasterizer keeps no state between
// calls, but a library handle may not be shared between threads.
class FreeType {
public:
    FreeType() {
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    }
    ~FreeType() {
        if (library_) FT_Done_FreeType(library_);
    }
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;
    FT_Library get() const { return library_; }

private:
    FT_Library library_ = nullptr;
};

// A point in FreeType's 26.6 fixed point; false when it lies beyond what
// the rasterizer takes.
bool toFixed(double x, double y, FT_Vector& out) {
    constexpr double kLimit = 32000;
    // Negated less-than tests, so that NaN, for which a comparison is false, is refused along with
    // large values.
    if (!(std::abs(x) < kLimit) || !(std::abs(y) < kLimit)) return false;
    // 64 units to the pixel: 1.5 becomes 96.
    out = {FT_Pos(std::lround(x * 64)), FT_Pos(std::lround(y * 64))};
    return true;
}

// The path as a FreeType outline: lines and cubic curves, a contour per
// subpath (FreeType closes each).
class Outline {
public:
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contourEnds;

    bool add(const QPainterPath& path) {
        // Left of the current curve: its two control points, then its end.
        int controlPoints = 0;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.type == QPainterPath::MoveToElement && !points.empty()) endContour();
            // Qt marks a curve's first control point with this type and stores the second control
            // point and the end as the two elements after it. Counting down from 2 tags the three
            // points cubic, cubic, on.
            if (e.type == QPainterPath::CurveToElement) controlPoints = 2;
            FT_Vector p;
            if (!toFixed(e.x, e.y, p)) return false;
            points.push_back(p);
            tags.push_back(controlPoints > 0 ? char(FT_CURVE_TAG_CUBIC) : char(FT_CURVE_TAG_ON));
            if (controlPoints > 0) --controlPoints;
            // Checked after each point, so the point counts and contour indices cast to `short`
            // further on fit.
            if (points.size() > std::size_t(std::numeric_limits<short>::max())) return false;
        }
        if (points.empty()) return false;
        endContour();
        return true;
    }

private:
    void endContour() {
        // A contour is given by the index of its last point, inclusive: subpaths of 4 and 3 points
        // end at 3 and 6.
        const short last = short(points.size() - 1);
        if (contourEnds.empty() || contourEnds.back() != last) contourEnds.push_back(last);
    }
};

// FreeType's callback is a plain function with one untyped pointer, and this is what that pointer
// leads to.
struct Context {
    const std::function<void(int, std::span<const CoverageSpan>)>* row;
};

void onSpans(int y, int count, const FT_Span* spans, void* user) {
    // Refilled for each batch, so the spans that `row` receives hold only until it returns. A row
    // of 70 spans arrives as 32, 32 and 6.
    std::array<CoverageSpan, 32> batch;
    for (int start = 0; start < count; start += int(batch.size())) {
        const int n = std::min(count - start, int(batch.size()));
        for (int i = 0; i < n; ++i) {
            const FT_Span& s = spans[start + i];
            batch[std::size_t(i)] = {s.x, s.len, s.coverage};
        }
        (*static_cast<Context*>(user)->row)(y, std::span(batch.data(), std::size_t(n)));
    }
}

}  // namespace

bool forEachCoverageSpan(const QPainterPath& path, const QRect& clip,
                         const std::function<void(int y, std::span<const CoverageSpan>)>& row) {
    if (clip.isEmpty()) return false;
    thread_local FreeType freeType;
    if (!freeType.get()) return false;
    Outline outline;
    if (!outline.add(path)) return false;

    FT_Outline ft{};
    ft.n_contours = short(outline.contourEnds.size());
    ft.n_points = short(outline.points.size());
    ft.points = outline.points.data();
    ft.tags = outline.tags.data();
    ft.contours = outline.contourEnds.data();
    ft.flags = path.fillRule() == Qt::OddEvenFill ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;

    Context context{&row};
    FT_Raster_Params params{};
    // Direct mode sends spans to the callback instead of filling a bitmap, and the clip flag is
    // what makes FreeType heed `clip_box` in that mode.
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = onSpans;
    params.user = &context;
    // QRect's right and bottom are the last pixels inside, while the box ends one past them: a
    // clip at 0 that is 100 wide has right 99 and ends at 100.
    params.clip_box = {clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1};
    return FT_Outline_Render(freeType.get(), &ft, &params) == 0;
}

// Divides by 255 without a division: with t = channel * by + 128, the result is (t + (t >> 8)) >>
// 8. For 200 by 128, t is 25728 and the result 100. The largest t, 65153, stays below 65536, so no
// channel carries into its neighbour.
std::uint32_t scaleChannels(std::uint32_t pixel, std::uint32_t by) {
    // Two channels at a time, each in its own 16 bits.
    std::uint32_t blueRed = (pixel & 0x00FF00FF) * by + 0x00800080;
    blueRed = ((blueRed + ((blueRed >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    std::uint32_t greenAlpha = ((pixel >> 8) & 0x00FF00FF) * by + 0x00800080;
    // These channels were shifted down by 8 at the start, so their results already lie in the
    // green and alpha bytes and need no last shift.
    greenAlpha = (greenAlpha + ((greenAlpha >> 8) & 0x00FF00FF)) & 0xFF00FF00;
    return blueRed | greenAlpha;
}

// An opaque colour at coverage 128 gives an alpha of 128, and the pixel keeps 127 of 255. The sum
// cannot overflow a byte while `colour` is premultiplied, since no channel of `over` then exceeds
// its alpha.
std::uint32_t layOver(std::uint32_t pixel, QRgb colour, std::uint32_t coverage) {
    const std::uint32_t over = scaleChannels(colour, coverage);
    return over + scaleChannels(pixel, 255 - (over >> 24));
}

}  // namespace zivo::ui
