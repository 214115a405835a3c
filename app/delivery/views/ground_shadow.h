#pragma once

#include <QWidget>

namespace zivo::delivery {

// The soft oval the pop-up's buddy stands on, under his stage and scaled as
// the stage scales him. It paints only when laid out or faded.
class GroundShadow : public QWidget {
    Q_OBJECT
public:
    explicit GroundShadow(QWidget* parent = nullptr);

    void setOpacity(double opacity);
    double opacity() const { return opacity_; }

    // The oval for a painted size, and the blur it gets.
    static QRectF oval(QSizeF size);
    static double blurSigma(QSizeF size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double opacity_ = 1;
};

}  // namespace zivo::delivery
