#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

class QPainter;
class QRectF;

namespace zivo::devices {

// The modules of one QR code, row by row; true is a dark module.
struct QrMatrix {
    int size = 0;
    std::vector<bool> dark;

    bool at(int x, int y) const { return dark[std::size_t(y * size + x)]; }
};

// The bytes exactly, in byte mode, at the smallest version that holds them;
// none when no version does.
std::optional<QrMatrix> encodeQr(const QByteArray& bytes);

// Black modules on white, filling `area` (the quiet zone is the caller's).
void paintQr(QPainter& painter, const QRectF& area, const QrMatrix& matrix);

}  // namespace zivo::devices
