#include "app/window/stretched_fill.h"

#include "app/ui/coverage_spans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zivo::window {

namespace {

// A pixel's blue, green, red and alpha (their order in the word) as floats.
using Channels = float __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));

Channels unpack(std::uint32_t pixel) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(int(pixel));
    return Channels(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero)));
#else
    return Channels{float(pixel & 0xFF), float((pixel >> 8) & 0xFF), float((pixel >> 16) & 0xFF), float(pixel >> 24)};
#endif
}

// Rounded and held within 0..255.
std::uint32_t pack(Channels c) {
    const Ints v = __builtin_convertvector(c + 0.5f, Ints);
#if defined(__SSE2__)
    const __m128i words = _mm_packs_epi32(__m128i(v), __m128i(v));
    return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
#else
    std::uint32_t pixel = 0;
    for (int i = 0; i < 4; ++i) pixel |= std::uint32_t(std::clamp(v[i], 0, 255)) << (8 * i);
    return pixel;
#endif
}

#if defined(__SSE2__)
__m128i rounded(Channels c) {
    return _mm_cvttps_epi32(__m128(c + 0.5f));
}
#endif

// The texture sampled along device rows. The texels and weights of the
// columns are worked out once, and the texture's two rows nearest a device
// row once for all the device rows between them. Along a row the colour
// is stretched texel by texel, a constant step from one pixel to the next.
class StretchedRows {
public:
    StretchedRows(const QImage& texture, const QRectF& area, int width)
        : texture_(texture),
          top_(area.top()),
          texelsPerPixelY_(texture.height() / area.height()),
          step_(float(texture.width() / area.width())),
          upper_(std::size_t(texture.width())),
          difference_(std::size_t(texture.width())),
          columns_(std::size_t(std::max(width, 0))) {
        const double texelsPerPixel = texture.width() / area.width();
        const int last = texture.width() - 1;
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5 - area.left()) * texelsPerPixel - 0.5;
            const double texel = std::floor(u);
            // The first pixel whose sample lies past the next texel.
            const double next = std::ceil((texel + 1.5) / texelsPerPixel + area.left() - 0.5);
            Column& c = columns_[std::size_t(x)];
            c.from = std::clamp(int(texel), 0, last);
            c.to = std::clamp(int(texel) + 1, 0, last);
            c.weight = float(std::clamp(u - texel, 0.0, 1.0));
            c.stop = int(std::clamp(next, double(x + 1), double(width)));
        }
    }

    void moveTo(int y) {
        if (y == y_) return;
        y_ = y;
        const double v = (y + 0.5 - top_) * texelsPerPixelY_ - 0.5;
        const int last = texture_.height() - 1;
        const int upper = std::clamp(int(std::floor(v)), 0, last);
        const int lower = std::clamp(int(std::floor(v)) + 1, 0, last);
        weight_ = float(std::clamp(v - std::floor(v), 0.0, 1.0));
        if (upper == upperRow_ && lower == lowerRow_) return;
        upperRow_ = upper;
        lowerRow_ = lower;
        const auto* a = reinterpret_cast<const std::uint32_t*>(texture_.constScanLine(upper));
        const auto* b = reinterpret_cast<const std::uint32_t*>(texture_.constScanLine(lower));
        for (std::size_t i = 0; i < upper_.size(); ++i) {
            upper_[i] = unpack(a[i]);
            difference_[i] = unpack(b[i]) - upper_[i];
        }
    }

    // Pixels x .. x + length - 1 of the current row, written whole. Most of
    // the body's pixels come through here, so four are packed at a time.
    void fill(std::uint32_t* line, int x, int length) const {
#if defined(__SSE2__)
        const int end = x + length;
        while (x < end) {
            const auto [colour, step, stop] = stretchAt(x, end);
            const Channels step4 = step * 4.0f;
            Channels c0 = colour;
            Channels c1 = c0 + step, c2 = c1 + step, c3 = c2 + step;
            // Four at a time even past this texel's last pixel, while within
            // the run: the next texel writes those pixels again.
            for (; x < stop && x + 4 <= end; x += 4) {
                const __m128i low = _mm_packs_epi32(rounded(c0), rounded(c1));
                const __m128i high = _mm_packs_epi32(rounded(c2), rounded(c3));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x), _mm_packus_epi16(low, high));
                c0 += step4;
                c1 += step4;
                c2 += step4;
                c3 += step4;
            }
            for (; x < stop; ++x) {
                line[x] = pack(c0);
                c0 += step;
            }
            x = stop;
        }
#else
        run(x, length, [line](int pixel, Channels colour) { line[pixel] = pack(colour); });
#endif
    }

    // Pixels x .. x + length - 1 of the current row: `put(pixel, colour)`.
    template <typename Put>
    void run(int x, int length, Put put) const {
        const int end = x + length;
        while (x < end) {
            auto [colour, step, stop] = stretchAt(x, end);
            for (; x < stop; ++x) {
                put(x, colour);
                colour += step;
            }
        }
    }

private:
    struct Column {
        int from, to;
        float weight;
        int stop;
    };
    const QImage& texture_;
    double top_, texelsPerPixelY_;
    float step_;
    // The texture's two rows about the current device row, as the upper
    // one and the lower's difference from it.
    std::vector<Channels> upper_, difference_;
    int upperRow_ = -1, lowerRow_ = -1;
    float weight_ = 0;
    std::vector<Column> columns_;
    int y_ = -1;

    // Texel `i` of the current device row.
    Channels texel(int i) const {
        return upper_[std::size_t(i)] + difference_[std::size_t(i)] * weight_;
    }

    // Pixel x's colour, the step to the next pixel's and where that step
    // ends: at the texel's last pixel or at `end`.
    struct Stretch {
        Channels colour, step;
        int stop;
    };
    Stretch stretchAt(int x, int end) const {
        const Column& c = columns_[std::size_t(x)];
        const Channels from = texel(c.from);
        const Channels span = texel(c.to) - from;
        // Beyond the texture's edges both texels are one, so the colour holds.
        return {from + span * c.weight, span * step_, std::min(c.stop, end)};
    }
};

}  // namespace

bool fillPathStretched(QImage& target, const QPainterPath& path, const QImage& texture, const QRectF& area) {
    if (target.format() != QImage::Format_ARGB32_Premultiplied ||
        texture.format() != QImage::Format_ARGB32_Premultiplied || texture.isNull() || !(area.width() > 0) ||
        !(area.height() > 0))
        return false;
    StretchedRows rows(texture, area, target.width());
    // Taken once: scanLine on a shared image would copy it.
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    return ui::forEachCoverageSpan(path, target.rect(), [&](int y, std::span<const ui::CoverageSpan> spans) {
        rows.moveTo(y);
        auto* line = reinterpret_cast<std::uint32_t*>(bits + y * stride);
        for (const ui::CoverageSpan& span : spans) {
            if (span.coverage == 255) {
                rows.fill(line, span.x, span.length);
                continue;
            }
            const float cover = span.coverage / 255.0f;
            rows.run(span.x, span.length, [line, cover](int x, Channels colour) {
                const Channels under = unpack(line[x]);
                line[x] = pack(under + (colour - under) * cover);
            });
        }
    });
}

}  // namespace zivo::window
