/*
 * Builds the one-line log text for an applied home layout, or a fixed line when there is none.
 */
#include "app/buddy_home/buddy_home_layout.h"

#include "app/desktop/number_text.h"

namespace zivo::desktop {

QString homeLogLine(const std::optional<BuddyHomeLayout>& layout) {
    if (!layout) return QStringLiteral("home: none (above the Dock)");
    const QRectF& window = layout->window;
    // The closing figure is half the roam span in points: a roam of 100..500 ends the line with
    // 200 pt.
    return QStringLiteral("home applied: display %1, feet (%2,%3), window (%4,%5) %6x%7, roam %8..%9 (\u00b15.0 cm = ")
               .arg(QString::number(layout->display.id), wholeText(layout->feet.x()), wholeText(layout->feet.y()),
                    wholeText(window.left()), wholeText(window.top()), wholeText(window.width()),
                    wholeText(window.height()), wholeText(layout->roam.min), wholeText(layout->roam.max)) +
           wholeText((layout->roam.max - layout->roam.min) / 2) + QStringLiteral(" pt)");
}

}  // namespace zivo::desktop
