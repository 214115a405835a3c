#pragma once

#include "app/base/local_date_time.h"
#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy_stage/climb_plan.h"
#include "app/delivery/custom_delivery.h"
#include "app/desktop/entrance_geometry.h"
#include "app/reminders/model/reminder.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace zivo::delivery {

enum class DeliveryPhase { arriving, waiting, snoozed, done, dismissed };
enum class BuddyEntrance { climb, quickClimb };

// "DeliveryPhase.done", "BuddyEntrance.climb".
QString toString(DeliveryPhase phase);
QString toString(BuddyEntrance entrance);
// The value's name ("done").
QString deliveryPhaseName(DeliveryPhase phase);
QString buddyEntranceName(BuddyEntrance entrance);

// The one reminder or custom alert on stage. The controller owns and changes
// it; views only read it. Its identity, not its id, tells whether a wait that
// ends still belongs to the delivery on stage.
struct Delivery {
    Delivery(reminders::Reminder reminder, std::optional<CustomDelivery> custom, int nudgeLevel, QString line);

    reminders::Reminder reminder;
    std::optional<CustomDelivery> custom;
    int nudgeLevel = 0;  // 0..3
    QString line;
    DeliveryPhase phase = DeliveryPhase::arriving;
    bool leaving = false;
    bool inPopup = false;
    std::optional<BuddyEntrance> entrance;
    // The climb into the pop-up and the overlay it runs on, while it lasts.
    std::shared_ptr<buddy_stage::ClimbPlan> climb;
    std::optional<desktop::EntranceGeometry> geometry;
    bool landed = true;
    bool entranceDone = true;
    bool reduceMotion = false;
    int side = 1;  // -1: the panel and the stage face left
    std::optional<Microseconds> snoozedFor;

    // snoozed, done or dismissed.
    bool isClosed() const;
    buddy::MascotEmotion emotion() const;
};

// The reminder a custom delivery stands on: due and created now, nothing else.
reminders::Reminder syntheticReminder(const CustomDelivery& custom, LocalDateTime now);

}  // namespace zivo::delivery
