#pragma once

#include <QColor>
#include <QString>

class QToolButton;
class QWidget;

namespace zivo::ui {

// A flat button that shows one glyph of the icon font `family`, in `colour`
// (invalid: the button's text colour). Its tip is its tooltip and its
// accessible name, and its text where the icon font is missing.
QToolButton* iconButton(const QString& family, char16_t glyph, const QString& tip, QColor colour = {},
                        QWidget* parent = nullptr);

}  // namespace zivo::ui
