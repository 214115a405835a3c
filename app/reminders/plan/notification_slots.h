#pragma once

#include <QList>
#include <QString>

namespace zivo::reminders {

// The system notification identifiers a reminder owns: eleven consecutive
// numbers from a base derived from its id. Slots 0..6 are main notifications
// (one per weekday for weekday rules, else slot 0), 7 the snooze, 8..10 the
// nudges of level 1..3.
namespace notification_slots {

constexpr int kSlotCount = 11;
constexpr int kSnoozeSlot = 7;

// FNV-1a (32-bit) over the id's UTF-16 code units, modulo 100 000 000, times
// 16: a multiple of 16 below 1 600 000 000, so every id fits a signed 32-bit
// integer and two reminders share ids only when their hashes collide.
int baseFor(const QString& reminderId);
// base + 0 ... base + 10, ascending.
QList<int> allIds(const QString& reminderId);
// The snooze and nudge ids, base + 7 ... base + 10, ascending.
QList<int> followUpIds(const QString& reminderId);

}  // namespace notification_slots
}  // namespace zivo::reminders
