/*
 * Lets a view find the delivery controller by climbing its parent chain to the nearest enclosing
 * scope. One lookup only reads; the other builds on it and also ties the controller's change
 * signal to the view's repaint.
 */
#include "app/delivery/delivery_scope.h"

#include "app/delivery/reminder_delivery_controller.h"

#include <QVBoxLayout>

#include <stdexcept>

namespace zivo::delivery {

DeliveryScope::DeliveryScope(ReminderDeliveryController& controller, QWidget* child, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child != nullptr) layout->addWidget(child);
}

ReminderDeliveryController& DeliveryScope::read(const QWidget* view) {
    for (const QWidget* w = view; w != nullptr; w = w->parentWidget()) {
        if (const auto* scope = qobject_cast<const DeliveryScope*>(w)) return scope->controller();
    }
    throw std::logic_error("DeliveryScope.of: no DeliveryScope above this view");
}

ReminderDeliveryController& DeliveryScope::of(QWidget* view) {
    ReminderDeliveryController& controller = read(view);
    // A repeated connect is refused as a duplicate, so one change schedules one repaint per view.
    QObject::connect(&controller, &ReminderDeliveryController::changed, view, qOverload<>(&QWidget::update),
                     Qt::UniqueConnection);
    return controller;
}

}  // namespace zivo::delivery
