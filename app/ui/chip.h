#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace zivo::ui {

// A chip: a checkable button, checked while its choice is the chosen one.
QPushButton* chip(const QString& text, bool chosen, QWidget* parent);

// The style-sheet rule that fills a room's chosen chips in the accent colour.
QString chipStyle();

}  // namespace zivo::ui
