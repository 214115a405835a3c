#pragma once

#include <initializer_list>

class QWidget;

namespace zivo::ui {

// The widgets side by side in `holder`, with no margin and the kit's gap; the
// one at `stretchAt` takes the room left, or a stretch at the end when none
// does.
void lineUp(QWidget* holder, std::initializer_list<QWidget*> widgets, int stretchAt = -1);

// The widgets side by side in a holder of their own.
QWidget* row(std::initializer_list<QWidget*> widgets, int stretchAt = -1);

}  // namespace zivo::ui
