#pragma once

#include "app/desktop/buddy_display.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace zivo::home_spot {

// The strip window placed for a home: display coordinates for the feet and
// the window, window coordinates for how far the buddy may wander.
struct HomeSpotLayout {
    struct Roam {
        double min = 0;
        double max = 0;
        bool operator==(const Roam&) const = default;
    };

    desktop::BuddyDisplay display;
    QPointF feet;
    QRectF window;
    Roam roam;
    double homeX = 0;  // the feet's x in the window

    bool operator==(const HomeSpotLayout&) const = default;
};

// The line the buddy log gets when a placement is applied; without a layout
// "home: none (along the bottom of the screen)".
QString homeLogLine(const std::optional<HomeSpotLayout>& layout);

}  // namespace zivo::home_spot
