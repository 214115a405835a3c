/*
 * Derives a reminder's notification ids from its id text alone, so they can be listed for
 * cancelling without any stored record.
 */
#include "app/reminders/plan/notification_slots.h"

#include <cstdint>

namespace zivo::reminders::notification_slots {

int baseFor(const QString& reminderId) {
    // Unsigned, because the multiplication is meant to wrap at 32 bits.
    std::uint32_t hash = 2166136261u;
    for (const QChar unit : reminderId) {
        hash ^= unit.unicode();
        hash *= 16777619u;
    }
    // The factor 16 keeps different bases far enough apart for the 11 slots.
    return static_cast<int>(hash % 100000000u) * 16;
}

QList<int> allIds(const QString& reminderId) {
    const int base = baseFor(reminderId);
    QList<int> ids;
    for (int slot = 0; slot < kSlotCount; ++slot) ids.append(base + slot);
    return ids;
}

QList<int> followUpIds(const QString& reminderId) {
    const int base = baseFor(reminderId);
    QList<int> ids;
    for (int slot = kSnoozeSlot; slot < kSlotCount; ++slot) ids.append(base + slot);
    return ids;
}

}  // namespace zivo::reminders::notification_slots
