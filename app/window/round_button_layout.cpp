/*
 * Places three equal square button rects around an anchor by scaling fixed centre offsets, pairing
 * each with its label and highlight flag.
 */
#include "app/window/round_button_layout.h"

#include <algorithm>

namespace zivo::window {

std::array<RoundButtonPlace, 3> roundButtonLayout(QPointF anchor, double k, bool muted) {
    // The side has a floor of 32 but the offsets do not: at k = 0.8 squares stay 32.
    const double side = std::max(32 * k, 32.0);
    const auto square = [&](QPointF offset) {
        const QPointF centre = anchor + offset;
        return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
    };
    return {RoundButtonPlace{RoundButtonKind::mute, muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"),
                             square({-19 * k, -12 * k}), muted},
            RoundButtonPlace{RoundButtonKind::settings, QStringLiteral("Settings"), square({19 * k, -12 * k}), true},
            RoundButtonPlace{RoundButtonKind::close, QStringLiteral("Close"), square({0, 20 * k}), false}};
}

}  // namespace zivo::window
