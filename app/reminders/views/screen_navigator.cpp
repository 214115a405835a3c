#include "app/reminders/views/screen_navigator.h"

namespace zivo::reminders {

ScreenNavigator::ScreenNavigator(QWidget* root, QWidget* parent) : QStackedWidget(parent) {
    setObjectName(QStringLiteral("screen-navigator"));
    addWidget(root);
}

void ScreenNavigator::push(QWidget* page) {
    setCurrentIndex(addWidget(page));
}

void ScreenNavigator::pop() {
    if (!canPop()) return;
    QWidget* top = widget(count() - 1);
    removeWidget(top);
    top->hide();
    // The page may be the one asking to close, in the middle of its own call.
    top->deleteLater();
}

void ScreenNavigator::popToRoot() {
    while (canPop()) pop();
}

ScreenNavigator* ScreenNavigator::of(const QWidget* view) {
    for (const QWidget* w = view; w != nullptr; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<ScreenNavigator*>(const_cast<QWidget*>(w))) return navigator;
    }
    return nullptr;
}

}  // namespace zivo::reminders
