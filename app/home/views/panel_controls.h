#pragma once

#include "app/base/json_value.h"
#include "app/ui/button.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QWidget;

namespace zivo::ui {
class SwitchRow;
}

namespace zivo::home {

// The settings panels' secondary text and glyphs.
QColor panelGrey();

QLabel* greyNote(const QString& text, int size, QWidget* parent);

// The panels' text buttons: flush left, the glyph at `iconSize` in the
// theme's primary colour, the text in the rounded font at `fontSize`.
ui::ButtonStyle textButtonStyle(const QWidget* parent, char16_t glyph, int iconSize, int fontSize);

// The text under `key`, or nothing when `map` is no map or holds no text there.
std::optional<QString> optionalText(const Json& map, const char* key);

// A row of a settings panel: an optional glyph, a title over a grey line and
// a painted switch that shows the state; a click only asks for the change.
ui::SwitchRow* settingRow(const QString& key, char16_t glyph, const QString& title, const QString& line,
                          std::function<void(bool)> onWish, QWidget* parent);

// An empty column without margins or spacing, for rows added later.
QWidget* wrapRows(QWidget* parent);

}  // namespace zivo::home
