#pragma once

#include "app/buddy_stage/active_buddy.h"
#include "app/delivery/custom_delivery.h"
#include "app/delivery/delivery.h"
#include "app/delivery/delivery_services.h"
#include "app/desktop/native_event.h"
#include "app/home_spot/home_spot_controller.h"
#include "app/reminders/services/reminder_event.h"
#include "platform/timers/one_shot_timer.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zivo::delivery {

// An early climb-in started before its reminder is due.
struct PendingClimb {
    desktop::EntranceGeometry geometry;
    QString id;
    std::shared_ptr<buddy_stage::ClimbPlan> plan;
};

// A reminder waiting for its turn on stage.
struct QueuedReminder {
    QString id;
    int level = 0;
    bool operator==(const QueuedReminder&) const = default;
};

// Puts due reminders and the main window's custom alerts in front of the user,
// one at a time: shows each in the host's pop-up, nudges every interval up to
// level 3, turns Done, Snooze and Dismiss into scheduler calls (or the custom
// alert's callbacks), and starts the next waiting delivery once the buddy's
// exit has played. `changed` tells the views to read `current` again.
//
// Host answers, scheduler calls and callbacks are awaited, so other events run
// in between; after each wait the controller checks that the delivery it
// started with is still the one on stage before it touches shared state.
class ReminderDeliveryController : public QObject {
    Q_OBJECT
public:
    // Whether the platform asks for reduced motion.
    using ReduceMotion = std::function<bool()>;

    ReminderDeliveryController(DeliveryServices services, buddy_stage::ActiveBuddy& buddy, ReduceMotion reduceMotion);
    ~ReminderDeliveryController() override;
    ReminderDeliveryController(const ReminderDeliveryController&) = delete;
    ReminderDeliveryController& operator=(const ReminderDeliveryController&) = delete;

    // Once: follows the scheduler's events and the host's reminder, pop-up
    // and overlay events, handles the launch event, and on the desktop starts
    // the buddy's home.
    void start();
    QCoro::Task<void> handleEvent(reminders::ReminderEvent event);
    // Completes when the presentation was requested.
    QCoro::Task<void> open(QString reminderId, int nudgeLevel = 0);
    QCoro::Task<void> openCustom(CustomDelivery custom);
    // About seven seconds before a reminder is due: the buddy starts climbing
    // to where its pop-up will be. True when the climb started.
    QCoro::Task<bool> preRoll(QString reminderId);
    // A pre-roll no delivery took: the buddy goes home.
    void abortPreRoll();

    // The stage shows the buddy's sign.
    void deliveryShown();
    void entranceLanded(const QString& reminderId);
    void entranceOverlayDone(const QString& reminderId);

    // The user's answers on the stage; each fails with the scheduler's or the
    // callback's failure, and the delivery keeps the phase it was given.
    QCoro::Task<void> done();
    QCoro::Task<void> snooze(Microseconds duration);
    QCoro::Task<void> dismiss();
    // The buddy's exit has played.
    void finish();
    void onResumed();
    // Stops every timer and subscription; no change is told afterwards.
    void dispose();

    // The climb into a pop-up on the display `geometry` describes, from where
    // the buddy is on the strip (or beyond the right edge).
    std::shared_ptr<buddy_stage::ClimbPlan> climbFor(const desktop::EntranceGeometry& geometry, bool quick) const;
    // Where the pop-up's stage will draw its scene, in a panel of `panel`.
    static QRectF estimatedScene(QSizeF panel);
    // The side of the buddy's home: -1 when it is on the left half of its display.
    int homeSide();

    // The display under a carry, which the strip view notes when the carry
    // begins and the entrance overlay takes when the buddy is dropped.
    void setCarryGeometry(std::optional<desktop::EntranceGeometry> geometry) { carryGeometry_ = std::move(geometry); }
    std::optional<desktop::EntranceGeometry> takeCarryGeometry() { return std::exchange(carryGeometry_, std::nullopt); }

    const std::shared_ptr<Delivery>& current() const { return current_; }
    const std::optional<PendingClimb>& pendingClimb() const { return pendingClimb_; }
    const std::deque<QueuedReminder>& queue() const { return queue_; }
    const std::deque<CustomDelivery>& customQueue() const { return customQueue_; }
    home_spot::HomeSpotController& home();

Q_SIGNALS:
    void changed();

private:
    enum class Act { done, snooze, dismiss };

    QCoro::Task<void> showPopup(std::shared_ptr<Delivery> delivery);
    QCoro::Task<void> refreshPopup(std::shared_ptr<Delivery> delivery);
    void startEntranceTimer(const std::shared_ptr<Delivery>& delivery);
    void armNudge();
    void setNudge(int level);
    void restartSettle(const std::shared_ptr<Delivery>& delivery);
    void say(const QString& line);
    void next();
    void closeIfShowing(const QString& reminderId);
    void onPopup(const desktop::PopupActionEvent& event);
    void onOverlay(const desktop::OverlayActionEvent& event);
    QCoro::Task<void> external(QString reminderId, Act act, Microseconds duration);
    void notify();

    DeliveryServices services_;
    buddy_stage::ActiveBuddy& buddy_;
    ReduceMotion reduceMotion_;
    std::unique_ptr<home_spot::HomeSpotController> home_;
    std::shared_ptr<Delivery> current_;
    std::deque<QueuedReminder> queue_;
    std::deque<CustomDelivery> customQueue_;
    std::unique_ptr<platform::OneShotTimer> nudgeTimer_;
    std::unique_ptr<platform::OneShotTimer> settleTimer_;
    std::optional<PendingClimb> pendingClimb_;
    std::optional<desktop::EntranceGeometry> carryGeometry_;
    std::unique_ptr<platform::OneShotTimer> preRollTimer_;
    std::unique_ptr<platform::OneShotTimer> entranceTimer_;
    std::optional<int> schedulerSubscription_;
    std::vector<int> bridgeSubscriptions_;
    bool disposed_ = false;
};

}  // namespace zivo::delivery
