#include "app/delivery/delivery.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace zivo::delivery {

namespace {

// Names are found by the enum's value, so both arrays must keep the order and length of their
// enums.
constexpr std::array<const char*, 5> kPhaseNames{"arriving", "waiting", "snoozed", "done", "dismissed"};
constexpr std::array<const char*, 2> kEntranceNames{"climb", "quickClimb"};

}  // namespace

QString deliveryPhaseName(DeliveryPhase phase) {
    return QString::fromLatin1(kPhaseNames[static_cast<std::size_t>(phase)]);
}

QString buddyEntranceName(BuddyEntrance entrance) {
    return QString::fromLatin1(kEntranceNames[static_cast<std::size_t>(entrance)]);
}

QString toString(DeliveryPhase phase) {
    return QStringLiteral("DeliveryPhase.") + deliveryPhaseName(phase);
}

QString toString(BuddyEntrance entrance) {
    return QStringLiteral("BuddyEntrance.") + buddyEntranceName(entrance);
}

// Nudge levels outside 0 to 3 are pulled in, so 7 becomes 3 and -1 becomes 0.
Delivery::Delivery(reminders::Reminder reminder, std::optional<CustomDelivery> custom, int nudgeLevel, QString line)
    : reminder(std::move(reminder)),
      custom(std::move(custom)),
      nudgeLevel(std::clamp(nudgeLevel, 0, 3)),
      line(std::move(line)) {}

bool Delivery::isClosed() const {
    return phase == DeliveryPhase::snoozed || phase == DeliveryPhase::done || phase == DeliveryPhase::dismissed;
}

buddy::MascotEmotion Delivery::emotion() const {
    // Without a default, compilers can warn when a new phase has no case. Arriving and waiting
    // leave the switch and share the happy face.
    switch (phase) {
        case DeliveryPhase::done:
            return buddy::MascotEmotion::proud;
        case DeliveryPhase::snoozed:
            return buddy::MascotEmotion::grumpy;
        case DeliveryPhase::dismissed:
            return buddy::MascotEmotion::sad;
        case DeliveryPhase::arriving:
        case DeliveryPhase::waiting:
            break;
    }
    return buddy::MascotEmotion::happy;
}

reminders::Reminder syntheticReminder(const CustomDelivery& custom, LocalDateTime now) {
    // The same moment is passed twice, and the reminder never repeats.
    return reminders::Reminder(custom.id, custom.title, QString(), now, reminders::Repeat::none(), now);
}

}  // namespace zivo::delivery
