/*
 * Puts widgets in a horizontal row, either in a given holder or in a new one without a parent,
 * which the caller has to place.
 */
#include "app/ui/line_up.h"

#include <QHBoxLayout>
#include <QWidget>

namespace zivo::ui {

void lineUp(QWidget* holder, std::initializer_list<QWidget*> widgets, int stretchAt) {
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    int index = 0;
    // With `stretchAt` 1, three widgets get the factors 0, 1, 0; a negative value matches none.
    for (QWidget* w : widgets) layout->addWidget(w, index++ == stretchAt ? 1 : 0);
    if (stretchAt < 0) layout->addStretch(1);
}

QWidget* row(std::initializer_list<QWidget*> widgets, int stretchAt) {
    auto* holder = new QWidget;
    lineUp(holder, widgets, stretchAt);
    return holder;
}

}  // namespace zivo::ui
