#include "app/ui/focus_in_view.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace zivo::ui {

namespace {

// The control inside `scroll` that has the focus, if any.
QWidget* focusedInside(const QScrollArea* scroll) {
    QWidget* now = QApplication::focusWidget();
    const QWidget* content = scroll->widget();
    return now && content && content->isAncestorOf(now) ? now : nullptr;
}

// The whole control with a margin, not only its text cursor as
// `ensureWidgetVisible` would for a field.
void show(QScrollArea* scroll) {
    const QWidget* control = focusedInside(scroll);
    if (!control) return;
    const QRect box(control->mapTo(scroll->widget(), QPoint(0, 0)), control->size());
    scroll->ensureVisible(box.center().x(), box.center().y(), box.width() / 2 + 16, box.height() / 2 + 16);
}

}  // namespace

void keepFocusInView(QScrollArea* scroll) {
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget*, QWidget* now) {
        if (!now || now != focusedInside(scroll)) return;
        if (QApplication::mouseButtons() != Qt::NoButton) return;
        // Once the layout has placed it: a screen that just opened has not yet.
        QTimer::singleShot(0, scroll, [scroll] { show(scroll); });
    });
    // A screen still settling moves the control after it was shown: it stays
    // in view while the content grows or shrinks around it.
    QObject::connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, scroll, [scroll] {
        if (QApplication::mouseButtons() == Qt::NoButton) show(scroll);
    });
}

}  // namespace zivo::ui
