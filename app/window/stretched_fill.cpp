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

// Colours along a row as four 16-bit channels a pixel, in 128ths of a step
// with half a step added, so that dropping seven bits rounds.
constexpr int kFractionBits = 7;
constexpr float kOne = 1 << kFractionBits;
constexpr std::int16_t kHalf = 1 << (kFractionBits - 1);

// `colour`'s channels rounded to 16-bit integers at `into`.
void store(Channels colour, std::int16_t* into) {
#if defined(__SSE2__)
    const __m128i words = _mm_cvtps_epi32(__m128(colour));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(into), _mm_packs_epi32(words, words));
#else
    for (int k = 0; k < 4; ++k) into[k] = std::int16_t(std::lround(colour[k]));
#endif
}

// a - b, channel by channel, into `difference` (all of a size).
void subtract(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b,
              std::vector<std::int16_t>& difference) {
    const std::int16_t *left = a.data(), *right = b.data();
    std::int16_t* out = difference.data();
    const std::size_t n = a.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi16(x, y));
    }
#endif
    for (; i < n; ++i) out[i] = std::int16_t(left[i] - right[i]);
}

// The texture sampled bilinearly along device rows. Each texture row is
// stretched over the device columns once, into 16-bit channels; a device
// row is then its two nearest stretched rows mixed by one weight, which
// takes a few integer operations for two pixels at a time.
class StretchedRows {
public:
    // Columns `from` .. `to` - 1 of the target are the ones written.
    StretchedRows(const QImage& texture, const QRectF& area, int from, int to)
        : texture_(texture),
          top_(area.top()),
          texelsPerPixelY_(texture.height() / area.height()),
          first_(from),
          columns_(std::size_t(std::max(to - from, 0))),
          texels_(std::size_t(texture.width())),
          upper_(4 * columns_.size()),
          lower_(4 * columns_.size()),
          difference_(4 * columns_.size()) {
        const double texelsPerPixel = texture.width() / area.width();
        const int last = texture.width() - 1;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const double u = (first_ + int(i) + 0.5 - area.left()) * texelsPerPixel - 0.5;
            const double texel = std::floor(u);
            Column& c = columns_[i];
            c.from = std::clamp(int(texel), 0, last);
            c.to = std::clamp(int(texel) + 1, 0, last);
            c.weight = float(std::clamp(u - texel, 0.0, 1.0));
        }
    }

    void moveTo(int y) {
        if (y == y_) return;
        y_ = y;
        const double v = (y + 0.5 - top_) * texelsPerPixelY_ - 0.5;
        const int last = texture_.height() - 1;
        const int upper = std::clamp(int(std::floor(v)), 0, last);
        const int lower = std::clamp(int(std::floor(v)) + 1, 0, last);
        // In 32768ths, below 32768 so that it stays a signed 16-bit number.
        weight_ = std::int16_t(std::clamp(std::lround((v - std::floor(v)) * 32768), 0L, 32767L));
        if (upper == upperRow_ && lower == lowerRow_) return;
        // Going down, the lower row becomes the upper one.
        if (upper == lowerRow_) {
            std::swap(upper_, lower_);
        } else {
            stretch(upper, upper_);
        }
        if (lower != upper) {
            stretch(lower, lower_);
        } else {
            lower_ = upper_;
        }
        upperRow_ = upper;
        lowerRow_ = lower;
        subtract(lower_, upper_, difference_);
    }

    // Pixel x of the current row.
    std::uint32_t pixel(int x) const {
        const std::size_t at = 4 * std::size_t(x - first_);
        std::uint32_t pixel = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            const int mixed = (upper_[at + c] + 2 * ((difference_[at + c] * weight_) >> 16)) >> kFractionBits;
            pixel |= std::uint32_t(std::clamp(mixed, 0, 255)) << (8 * c);
        }
        return pixel;
    }

    // Pixels x .. x + length - 1 of the current row, written whole. Most of
    // the body's pixels come through here, so four are mixed at a time.
    void fill(std::uint32_t* line, int x, int length) const {
        const int end = x + length;
#if defined(__SSE2__)
        const __m128i weight = _mm_set1_epi16(weight_);
        const auto* upper = reinterpret_cast<const __m128i*>(upper_.data() + 4 * std::size_t(x - first_));
        const auto* difference = reinterpret_cast<const __m128i*>(difference_.data() + 4 * std::size_t(x - first_));
        // Two pixels a register: the same sums as `pixel`, where an
        // arithmetic shift keeps a sum a rounding below zero negative, and
        // packing holds it at zero.
        const auto mix = [weight](__m128i u, __m128i d) {
            const __m128i part = _mm_mulhi_epi16(d, weight);
            return _mm_srai_epi16(_mm_add_epi16(u, _mm_add_epi16(part, part)), kFractionBits);
        };
        for (; x + 4 <= end; x += 4, upper += 2, difference += 2) {
            const __m128i low = mix(_mm_loadu_si128(upper), _mm_loadu_si128(difference));
            const __m128i high = mix(_mm_loadu_si128(upper + 1), _mm_loadu_si128(difference + 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x), _mm_packus_epi16(low, high));
        }
#endif
        for (; x < end; ++x) line[x] = pixel(x);
    }

private:
    struct Column {
        int from, to;
        float weight;
    };
    const QImage& texture_;
    double top_, texelsPerPixelY_;
    int first_;
    std::vector<Column> columns_;
    std::vector<Channels> texels_;
    // The texture's two rows about the current device row, stretched, and
    // the lower one's difference from the upper.
    std::vector<std::int16_t> upper_, lower_, difference_;
    int upperRow_ = -1, lowerRow_ = -1;
    std::int16_t weight_ = 0;
    int y_ = -1;

    // Texture row `row` over the columns, bilinearly between its texels.
    void stretch(int row, std::vector<std::int16_t>& into) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(texture_.constScanLine(row));
        Channels* texels = texels_.data();
        for (std::size_t i = 0; i < texels_.size(); ++i) texels[i] = unpack(line[i]);
        // Through plain pointers: the stores may alias anything, and would
        // make the vectors' own be read again on every column.
        std::int16_t* out = into.data();
        for (const Column& c : columns_) {
            const Channels from = texels[c.from];
            store((from + (texels[c.to] - from) * c.weight) * kOne + float(kHalf), out);
            out += 4;
        }
    }
};

}  // namespace

bool fillPathStretched(QImage& target, const QPainterPath& path, const QImage& texture, const QRectF& area) {
    if (target.format() != QImage::Format_ARGB32_Premultiplied ||
        texture.format() != QImage::Format_ARGB32_Premultiplied || texture.isNull() || !(area.width() > 0) ||
        !(area.height() > 0))
        return false;
    // Only the columns the path can reach are stretched; none, and there is
    // nothing to draw.
    const QRect reach = path.controlPointRect().toAlignedRect().intersected(target.rect());
    if (reach.isEmpty()) return true;
    StretchedRows rows(texture, area, reach.left(), reach.right() + 1);
    // Taken once: scanLine on a shared image would copy it.
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    return ui::forEachCoverageSpan(path, reach, [&](int y, std::span<const ui::CoverageSpan> spans) {
        rows.moveTo(y);
        auto* line = reinterpret_cast<std::uint32_t*>(bits + y * stride);
        for (const ui::CoverageSpan& span : spans) {
            if (span.coverage == 255) {
                rows.fill(line, span.x, span.length);
                continue;
            }
            const float cover = span.coverage / 255.0f;
            for (int x = span.x; x < span.x + span.length; ++x) {
                const Channels under = unpack(line[x]);
                line[x] = pack(under + (unpack(rows.pixel(x)) - under) * cover);
            }
        }
    });
}

}  // namespace zivo::window
