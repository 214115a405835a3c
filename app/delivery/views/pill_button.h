#pragma once

#include "app/ui/tap_ripple.h"
#include "app/ui/zivo_theme.h"

#include <QAbstractButton>

namespace zivo::delivery {

// The card's second and third buttons: a stadium with a label and an
// optional icon. In the pop-up a bordered pill on the card's surface colour;
// in the window a tonal button (the snooze) or a bare text button. Without
// an action it does nothing. With the focus it shows a ring in the theme's
// main colour.
class PillButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { pill, tonal, text };

    PillButton(const QString& label, const QString& icon, Look look, const ui::ZivoTheme& theme,
               QWidget* parent = nullptr);

    QString iconName() const { return icon_; }
    // Drawn at this factor of its own size (a row scaled down to fit); its
    // size hint stays its own.
    void setContentScale(double scale);
    double contentScale() const { return scale_; }
    const ui::TapRipple& ripple() const { return ripple_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QFont labelFont() const;
    // Room below the stadium for the pill's shadow.
    int shadowRoom() const;

    QString icon_;
    Look look_;
    QColor fill_;
    QColor border_;
    QColor content_;
    QColor ring_;
    double scale_ = 1;
    ui::TapRipple ripple_{*this};
};

}  // namespace zivo::delivery
