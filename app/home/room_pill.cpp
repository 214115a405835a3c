/*
 * Chooses how densely the room bar draws its pills. `modeFor` walks the modes from roomiest to
 * tightest, `estimatedWidth` adds up each one from its style and the measured texts, and the first
 * that fits is taken. The widths are estimates built from fixed sizes, so a change in how pills
 * are drawn must be matched here.
 */
#include "app/home/room_pill.h"

#include <algorithm>
#include <cmath>

namespace zivo::home {

RoomPillStyle styleOf(RoomPillMode mode) {
    switch (mode) {
        case RoomPillMode::iconsAndLabels:
            // The values fill, in order: icons, all labels, the selected label, padding and font
            // size.
            return {true, true, true, 10, 12.5};
        case RoomPillMode::labels:
            return {false, true, true, 10, 12.5};
        case RoomPillMode::tightLabels:
            return {false, true, true, 7, 12};
        case RoomPillMode::icons:
            return {true, false, true, 8, 12};
        case RoomPillMode::iconsOnly:
            return {true, false, false, 8, 12};
        case RoomPillMode::tightIconsOnly:
            return {true, false, false, 6, 12};
        case RoomPillMode::tinyIconsOnly:
            return {true, false, false, 4, 12};
        case RoomPillMode::scroll:
            break;
    }
    // Scrolling is drawn with the same style as `iconsOnly`; a value outside the enum would end
    // here too.
    return {true, false, false, 8, 12};
}

const char* modeName(RoomPillMode mode) {
    switch (mode) {
        case RoomPillMode::iconsAndLabels:
            return "iconsAndLabels";
        case RoomPillMode::labels:
            return "labels";
        case RoomPillMode::tightLabels:
            return "tightLabels";
        case RoomPillMode::icons:
            return "icons";
        case RoomPillMode::iconsOnly:
            return "iconsOnly";
        case RoomPillMode::tightIconsOnly:
            return "tightIconsOnly";
        case RoomPillMode::tinyIconsOnly:
            return "tinyIconsOnly";
        case RoomPillMode::scroll:
            break;
    }
    return "scroll";
}

bool showsLabel(const RoomPillStyle& style, bool selected) {
    // In `icons` mode, for example, only the selected pill carries its label, so the bar's width
    // depends on which room is open.
    return style.allLabels || (selected && style.selectedLabel);
}

double estimatedWidth(RoomPillMode mode, const std::vector<RoomPill>& pills, const QString& selected,
                      const TextMeasurer& measure) {
    const RoomPillStyle style = styleOf(mode);
    // Gaps of 4 stand between pills, one fewer than there are pills. The empty check matters
    // because the size is unsigned and 0 - 1 would wrap to a huge number.
    double width = pills.empty() ? 0 : double(pills.size() - 1) * 4;
    for (const RoomPill& pill : pills) {
        const bool sel = pill.id == selected;
        width += 2 * style.padding;
        if (style.icons) width += 15;
        if (showsLabel(style, sel)) {
            if (style.icons) width += 5;
            width += measure(pill.label, style.fontSize, sel);
        }
        // The badge is a gap of 5 and a box at least 16 wide: a digit measuring 7 gives 7 + 9 =
        // 16, two digits measuring 14 give 23. A count of 0 still takes room, as only an absent
        // count has no badge.
        if (pill.count) width += 5 + std::max(16.0, measure(QString::number(*pill.count), 10, true) + 9);
        width += 1;
    }
    return width;
}

RoomPillMode modeFor(const std::vector<RoomPill>& pills, const QString& selected, double maxWidth,
                     const TextMeasurer& measure) {
    if (std::isnan(maxWidth)) return RoomPillMode::scroll;
    for (const RoomPillMode mode : kRoomPillModes) {
        if (mode == RoomPillMode::scroll) break;
        // With 7 points a character, "Home" and "Mail" take 4 + 2 * (20 + 15 + 5 + 28 + 1) = 142
        // with icons and labels, which fits 150. A one-digit badge adds 21, and 163 no longer
        // fits, so `labels` is tried next: 102 + 21 = 123 fits.
        if (estimatedWidth(mode, pills, selected, measure) <= maxWidth) return mode;
    }
    return RoomPillMode::scroll;
}

QString pillAccessibleText(const RoomPill& pill) {
    return pill.count ? pill.label + QStringLiteral(" · ") + QString::number(*pill.count) : pill.label;
}

}  // namespace zivo::home
