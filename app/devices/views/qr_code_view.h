#pragma once

#include "app/devices/qr_code.h"

#include <QWidget>

namespace zivo::devices {

// A pairing link's QR code: the code 180 points square on a white box with a
// 12-point white margin.
class QrCodeView final : public QWidget {
public:
    static constexpr int kCodeSide = 180;
    static constexpr int kMargin = 12;

    QrCodeView(QrMatrix matrix, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QrMatrix matrix_;
};

}  // namespace zivo::devices
