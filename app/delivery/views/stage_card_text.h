#pragma once

#include "app/delivery/delivery.h"

#include <QString>

namespace zivo::delivery {

// The card's words for a delivery: its title pill by phase, and the labels
// of its three buttons (a custom alert's own, else the reminder's).
struct StageCardText {
    static QString title(const Delivery& delivery);
    static QString doneLabel(const Delivery& delivery);
    static QString doneIcon(const Delivery& delivery);
    static QString laterLabel(const Delivery& delivery);
    static QString dismissLabel(const Delivery& delivery);
};

}  // namespace zivo::delivery
