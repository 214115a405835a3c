#pragma once

#include "app/delivery/custom_delivery.h"
#include "app/delivery/delivery.h"
#include "app/reminders/services/reminder_event.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace zivo::delivery {
class ReminderDeliveryController;
}

namespace zivo::reminders {

// The on-screen delivery of due reminders, one at a time, as the runtime
// drives it.
class ReminderDelivery {
public:
    virtual ~ReminderDelivery() = default;
    // Starts following the scheduler's and the host's events.
    virtual void start() = 0;
    virtual QCoro::Task<void> handleEvent(reminders::ReminderEvent event) = 0;
    // Lets the buddy climb in shortly before the reminder is due; true when he
    // started.
    virtual QCoro::Task<bool> preRoll(QString reminderId) = 0;
    // The app came back to the front.
    virtual void onResumed() = 0;
    // A new view for the host's full-screen entrance overlay panel.
    virtual QWidget* entranceOverlay() = 0;
    // A new view for the host's reminder pop-up panel.
    virtual QWidget* popupView() = 0;
    // A new view for the host's buddy strip panel.
    virtual QWidget* stripView() = 0;
    // The controller the desktop views stand in.
    virtual delivery::ReminderDeliveryController& controller() = 0;
    // A new layer over `host` in the main window, showing a delivery the
    // pop-up does not show.
    virtual QWidget* stageOverlay(QWidget* host) = 0;
    // An alert of the main window: shown now, or after the delivery on stage.
    virtual void openCustom(delivery::CustomDelivery custom) = 0;
    // The delivery on stage; none when nothing shows.
    virtual std::shared_ptr<delivery::Delivery> current() const = 0;
    // `listener` runs whenever the delivery on stage changes, until the
    // answered connection is cut.
    virtual QMetaObject::Connection onChanged(std::function<void()> listener) = 0;
};

}  // namespace zivo::reminders
