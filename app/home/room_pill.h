#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace zivo::home {

// One entry of the room bar.
struct RoomPill {
    QString id;
    QString label;
    char16_t icon = 0;
    std::optional<int> count;  // no badge when absent
};

// The ways the bar can draw its pills, in the order they are tried.
enum class RoomPillMode {
    iconsAndLabels,
    labels,
    tightLabels,
    icons,
    iconsOnly,
    tightIconsOnly,
    tinyIconsOnly,
    scroll
};

struct RoomPillStyle {
    bool icons = true;
    bool allLabels = false;
    bool selectedLabel = false;
    double padding = 8;  // points inside each side
    double fontSize = 12;
};

RoomPillStyle styleOf(RoomPillMode mode);
const char* modeName(RoomPillMode mode);
inline constexpr std::array<RoomPillMode, 8> kRoomPillModes = {
    RoomPillMode::iconsAndLabels, RoomPillMode::labels,         RoomPillMode::tightLabels,   RoomPillMode::icons,
    RoomPillMode::iconsOnly,      RoomPillMode::tightIconsOnly, RoomPillMode::tinyIconsOnly, RoomPillMode::scroll};

// Whether a pill shows its label in a mode.
bool showsLabel(const RoomPillStyle& style, bool selected);

// Measures one line of text in points: the text, its font size and whether
// it is bold. The bar hands in a font measurer; tests a fixed width.
using TextMeasurer = std::function<double(const QString& text, double fontSize, bool bold)>;

// The estimated width of the whole bar in a mode.
double estimatedWidth(RoomPillMode mode, const std::vector<RoomPill>& pills, const QString& selected,
                      const TextMeasurer& measure);

// The first mode, short of scrolling, whose estimate fits `maxWidth`; scroll
// when none does (a width that is not a number never fits).
RoomPillMode modeFor(const std::vector<RoomPill>& pills, const QString& selected, double maxWidth,
                     const TextMeasurer& measure);

// The text a pill without its label shows as its tooltip and reads out:
// the label, with " · " and the count when it has one.
QString pillAccessibleText(const RoomPill& pill);

}  // namespace zivo::home
