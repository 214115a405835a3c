/*
 * Writes a placement, or the lack of one, as a single line of rounded numbers for the buddy log.
 */
#include "app/home_spot/home_spot_layout.h"

#include "channels/number_text.h"

namespace zivo::home_spot {

QString homeLogLine(const std::optional<HomeSpotLayout>& layout) {
    if (!layout) return QStringLiteral("home: none (along the bottom of the screen)");
    const QRectF& window = layout->window;
    // The centimetres are fixed text, while the points are measured as half the roaming range, so
    // they come out smaller where the window's edge cut that range.
    return QStringLiteral("home applied: display %1, feet (%2,%3), window (%4,%5) %6x%7, roam %8..%9 (\u00b15.0 cm = ")
               .arg(QString::number(layout->display.id), channels::wholeText(layout->feet.x()),
                    channels::wholeText(layout->feet.y()), channels::wholeText(window.left()),
                    channels::wholeText(window.top()), channels::wholeText(window.width()),
                    channels::wholeText(window.height()), channels::wholeText(layout->roam.min),
                    channels::wholeText(layout->roam.max)) +
           channels::wholeText((layout->roam.max - layout->roam.min) / 2) + QStringLiteral(" pt)");
}

}  // namespace zivo::home_spot
