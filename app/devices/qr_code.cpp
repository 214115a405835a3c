/*
 * Encodes bytes as a QR module matrix with libqrencode and paints such a matrix as filled
 * rectangles.
 */
#include "app/devices/qr_code.h"

#include <QPainter>
#include <QRectF>

#include <qrencode.h>

#include <memory>

namespace zivo::devices {

std::optional<QrMatrix> encodeQr(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    // Version 0 lets the encoder pick the smallest version that fits.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    // The encoder returns null when it fails, as for data too long for the largest version.
    if (!code) return std::nullopt;
    QrMatrix matrix;
    matrix.size = code->width;
    matrix.dark.resize(std::size_t(code->width) * std::size_t(code->width));
    // In libqrencode's output the lowest bit of each byte is the colour; the higher bits describe
    // the module's role and are masked off.
    for (std::size_t i = 0; i < matrix.dark.size(); ++i) matrix.dark[i] = (code->data[i] & 1) != 0;
    return matrix;
}

void paintQr(QPainter& painter, const QRectF& area, const QrMatrix& matrix) {
    painter.save();
    // Smoothing would turn module edges grey.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, Qt::white);
    const double module = area.width() / matrix.size;
    for (int y = 0; y < matrix.size; ++y) {
        for (int x = 0; x < matrix.size; ++x) {
            if (!matrix.at(x, y)) continue;
            // Edges rounded outward so neighbouring modules leave no seams.
            const QRectF cell(area.left() + x * module, area.top() + y * module, module, module);
            // The half-pixel growth goes right and down; clipping keeps the last column and row
            // out of the margin.
            painter.fillRect(cell.adjusted(0, 0, 0.5, 0.5).intersected(area), Qt::black);
        }
    }
    painter.restore();
}

}  // namespace zivo::devices
