/*
 * Blurs an image in place with a Gaussian, split into one pass along the rows and one along the
 * columns. That gives the same result as a square kernel for far less work: at radius 3, 7 + 7
 * samples per pixel rather than 49. Pixels are held as floats between the passes, so rounding
 * happens once, at the end.
 */
#include "app/buddy/paint/gaussian_blur.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zivo::buddy {
namespace {

// One pass along rows or along columns over four float channels per pixel.
void blurPass(std::vector<float>& data, int width, int height, bool alongRows, const std::vector<float>& kernel) {
    const int radius = int(kernel.size() / 2);
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    // Results collect here first, because neighbours further along the line still need the
    // unblurred values.
    std::vector<float> line(std::size_t(length) * 4);
    for (int l = 0; l < lines; ++l) {
        const auto index = [&](int i) { return std::size_t(alongRows ? (l * width + i) : (i * width + l)) * 4; };
        for (int i = 0; i < length; ++i) {
            float sum[4] = {0, 0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                const int j = i + k;
                // Samples beyond the edge count as transparent and the weights are not rescaled,
                // so an opaque image fades at its border. At sigma 1 an edge pixel keeps about
                // 0.70 of its value per pass.
                if (j < 0 || j >= length) continue;
                const float w = kernel[std::size_t(k + radius)];
                const std::size_t at = index(j);
                for (int c = 0; c < 4; ++c) sum[c] += w * data[at + std::size_t(c)];
            }
            for (int c = 0; c < 4; ++c) line[std::size_t(i) * 4 + std::size_t(c)] = sum[c];
        }
        for (int i = 0; i < length; ++i) {
            const std::size_t at = index(i);
            for (int c = 0; c < 4; ++c) data[at + std::size_t(c)] = line[std::size_t(i) * 4 + std::size_t(c)];
        }
    }
}

}  // namespace

void gaussianBlur(QImage& image, double sigma) {
    if (!(sigma >= 0.3) || image.isNull()) return;
    // Blurring premultiplied values weights colours by their alpha, so transparent pixels do not
    // tint their neighbours.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three sigmas hold nearly all of the curve. The cap limits the radius to 3000, even for an
    // infinite sigma.
    const int radius = int(std::ceil(3 * std::min(sigma, 1000.0)));
    std::vector<float> kernel(std::size_t(2 * radius + 1));
    float total = 0;
    for (int k = -radius; k <= radius; ++k) {
        const float w = float(std::exp(-(k * k) / (2 * sigma * sigma)));
        kernel[std::size_t(k + radius)] = w;
        total += w;
    }
    // Weights that add up to 1 keep a flat area at its own brightness.
    for (float& w : kernel) w /= total;

    const int width = image.width(), height = image.height();
    std::vector<float> data(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t at = std::size_t(y * width + x) * 4;
            data[at] = float(qAlpha(row[x]));
            data[at + 1] = float(qRed(row[x]));
            data[at + 2] = float(qGreen(row[x]));
            data[at + 3] = float(qBlue(row[x]));
        }
    }
    blurPass(data, width, height, true, kernel);
    blurPass(data, width, height, false, kernel);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t at = std::size_t(y * width + x) * 4;
            const auto channel = [&](std::size_t c) { return std::clamp(int(std::lround(data[at + c])), 0, 255); };
            const int a = channel(0);
            // A premultiplied colour may not exceed its alpha, which separate rounding could break
            // by one step.
            row[x] = qRgba(std::min(channel(1), a), std::min(channel(2), a), std::min(channel(3), a), a);
        }
    }
}

}  // namespace zivo::buddy
