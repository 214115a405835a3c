/*
 * Picks the card's wording from the delivery's phase, its nudge level and its custom alert. A
 * custom text wins unless it is empty, in which case the built-in word stands in. The title reuses
 * the button labels for a finished delivery and for a snoozed custom one, so those words change
 * together.
 */
#include "app/delivery/views/stage_card_text.h"

#include "app/reminders/plan/buddy_lines.h"

namespace zivo::delivery {

namespace {
QString orElse(const QString& own, const QString& fallback) {
    return own.isEmpty() ? fallback : own;
}
}  // namespace

QString StageCardText::title(const Delivery& delivery) {
    const CustomDelivery* custom = delivery.custom ? &*delivery.custom : nullptr;
    switch (delivery.phase) {
        case DeliveryPhase::done:
            return doneLabel(delivery);
        case DeliveryPhase::snoozed:
            if (custom) return laterLabel(delivery);
            // Without a stored snooze length this reads as zero minutes.
            return QStringLiteral("Snoozed ") +
                   reminders::BuddyLines::formatMinutes(delivery.snoozedFor.value_or(Microseconds{0}));
        case DeliveryPhase::dismissed:
            // The outcome falls back to "Dismissed", while the button falls back to "Dismiss".
            return orElse(custom ? custom->dismissLabel : QString(), QStringLiteral("Dismissed"));
        case DeliveryPhase::arriving:
        case DeliveryPhase::waiting:
            break;
    }
    // Only arriving and waiting get here: a custom heading beats the nudge count, and level 0
    // gives the plain title.
    if (custom && !custom->heading.isEmpty()) return custom->heading;
    if (delivery.nudgeLevel > 0) return QStringLiteral("Reminder · nudge %1 of 3").arg(delivery.nudgeLevel);
    return QStringLiteral("It's time!");
}

QString StageCardText::doneLabel(const Delivery& delivery) {
    return orElse(delivery.custom ? delivery.custom->doneLabel : QString(), QStringLiteral("Done!"));
}

QString StageCardText::doneIcon(const Delivery& delivery) {
    return orElse(delivery.custom ? delivery.custom->icon : QString(), QStringLiteral("check"));
}

QString StageCardText::laterLabel(const Delivery& delivery) {
    return delivery.custom ? orElse(delivery.custom->snoozeLabel, QStringLiteral("Later")) : QStringLiteral("Snooze");
}

QString StageCardText::dismissLabel(const Delivery& delivery) {
    return orElse(delivery.custom ? delivery.custom->dismissLabel : QString(), QStringLiteral("Dismiss"));
}

}  // namespace zivo::delivery
