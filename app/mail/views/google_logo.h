#pragma once

#include <QPainter>
#include <QRectF>
#include <QWidget>

namespace zivo::mail {

// Google's four-colour G, drawn from its path data on a 48 × 48 grid.
void paintGoogleLogo(QPainter& painter, const QRectF& square);

// The G mark in a square of `size` points.
class GoogleLogo final : public QWidget {
public:
    explicit GoogleLogo(int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zivo::mail
