#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace zivo::ui {

// What sets one room's chips apart from another's.
struct ChipStyle {
    QString name{};         // the object name tests and probes find it by
    bool checkable = true;  // false: a chip that acts once, like a button
    bool chosen = false;    // checked from the start
    bool pointingHand = false;
    QString sheet{};  // the chip's own style-sheet rules, where a room draws its chips apart
};

// A chip: a button the room's style sheet draws as a chip, checked while its
// choice is the chosen one. Its text is plain ("&" is no shortcut) and is
// its accessible name.
QPushButton* chip(const QString& text, const ChipStyle& style = {}, QWidget* parent = nullptr);

// The style-sheet rule that fills a room's chosen chips in the accent colour.
QString chipStyle();

}  // namespace zivo::ui
