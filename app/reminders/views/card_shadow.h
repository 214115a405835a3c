#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRect>

namespace zivo::reminders {

// A soft shadow under a rounded card, blurred once per size and kept: a list
// of hundreds of cards of a few sizes paints copies of a few pictures.
class CardShadow {
public:
    static constexpr int kBlur = 8;
    static constexpr int kOffset = 3;

    // Paints the shadow of a card at `card` with corner `radius`.
    static void paint(QPainter& painter, const QRect& card, int radius, qreal dpr);

    // The picture for a card of that size; made on first use.
    static QPixmap pixmap(QSize card, int radius, qreal dpr);
};

}  // namespace zivo::reminders
