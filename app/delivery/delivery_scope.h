#pragma once

#include <QWidget>

namespace zivo::delivery {

class ReminderDeliveryController;

// Provides the delivery controller to every view inside it.
class DeliveryScope : public QWidget {
    Q_OBJECT
public:
    // Takes `child` (may be null) as its only content, edge to edge.
    DeliveryScope(ReminderDeliveryController& controller, QWidget* child, QWidget* parent = nullptr);

    ReminderDeliveryController& controller() const { return controller_; }

    // The controller of the nearest scope at or above `view`; `view` repaints
    // on every change of the controller from then on (once, however often it
    // asks). A view outside every scope is a programming error:
    // std::logic_error.
    static ReminderDeliveryController& of(QWidget* view);
    // The same without following its changes.
    static ReminderDeliveryController& read(const QWidget* view);

private:
    ReminderDeliveryController& controller_;
};

}  // namespace zivo::delivery
