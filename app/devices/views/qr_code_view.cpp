/*
 * Paints a QR matrix on a fixed 204 by 204 white square: 180 for the code plus 12 on each side.
 */
#include "app/devices/views/qr_code_view.h"

#include <QPainter>

namespace zivo::devices {

QrCodeView::QrCodeView(QrMatrix matrix, QWidget* parent) : QWidget(parent), matrix_(std::move(matrix)) {
    setFixedSize(kCodeSide + 2 * kMargin, kCodeSide + 2 * kMargin);
}

void QrCodeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    paintQr(painter, QRectF(kMargin, kMargin, kCodeSide, kCodeSide), matrix_);
}

}  // namespace zivo::devices
