#pragma once

#include "app/ui/sheet_widgets.h"

#include <QColor>
#include <QPushButton>
#include <QString>

namespace zivo::ui {

// The theme's three kinds of button: filled, tonal (the glass fill) and text
// (flat, in the primary colour).
enum class ButtonKind { filled, tonal, text };

// What sets one room's buttons apart from another's.
struct ButtonStyle {
    ButtonKind kind = ButtonKind::tonal;
    // The object name tests and probes find it by.
    QString name = {};
    // A glyph of the icon font before the text; none while the font is missing.
    char16_t glyph = 0;
    // The icon's side in pixels; 0 draws the glyph at 18 and shows it at the
    // style's icon size.
    int iconSize = 0;
    // Invalid: the button's text colour.
    QColor iconColour = {};
    WhenDisabled whenDisabled = WhenDisabled::greyed;
    // Above 0: the rounded font, semi-bold, at this pixel size.
    int fontSize = 0;
    // The button's own style-sheet rules (a room's sizes and shapes).
    QString sheet = {};
    bool pointingHand = true;
    // The text is also its accessible name, which then stays when the text
    // changes.
    bool textIsName = false;
};

// A push button; its text keeps "&" shortcuts.
QPushButton* button(const QString& text, const ButtonStyle& style = {}, QWidget* parent = nullptr);

}  // namespace zivo::ui
