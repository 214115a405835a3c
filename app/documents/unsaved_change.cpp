/*
 * Compares two document states by reminder id and words each difference as a sentence.
 * unsavedChanges indexes the reminders on disk, walks the memory's list and then the disk's, and
 * has kindOf classify a reminder that both hold but that differs. Each change carries its own id
 * and title, and sentence() needs only the kind and title.
 */
#include "app/documents/unsaved_change.h"

#include <QHash>
#include <QSet>

namespace zivo::documents {
namespace {

using reminders::Reminder;

QString quoted(const QString& title) {
    return QLatin1Char('"') + title + QLatin1Char('"');
}

UnsavedChange::Kind kindOf(const Reminder& before, const Reminder& after) {
    // Tested first, so a reminder both retitled and completed counts as done, not edited.
    if (!before.isCompleted() && after.isCompleted()) return UnsavedChange::Kind::done;
    // A snooze moves only the time it comes at; the scheduler's count of
    // nudges and its notifications follow it.
    const bool sameReminder = before.title() == after.title() && before.notes() == after.notes() &&
                              before.due() == after.due() && before.repeat() == after.repeat() &&
                              before.completedAt() == after.completedAt() && before.isAlarm() == after.isAlarm();
    // With all else equal, a snooze moved from 9:00 to 9:30 is snoozed; one cleared has no new
    // time and counts as edited.
    if (sameReminder && after.snoozedUntil() && before.snoozedUntil() != after.snoozedUntil())
        return UnsavedChange::Kind::snoozed;
    return UnsavedChange::Kind::edited;
}

}  // namespace

QString UnsavedChange::sentence() const {
    switch (kind) {
        case Kind::added:
            return quoted(title) + QStringLiteral(" isn’t saved yet.");
        case Kind::edited:
            return QStringLiteral("The change to ") + quoted(title) + QStringLiteral(" isn’t saved yet.");
        case Kind::done:
            return quoted(title) + QStringLiteral(" isn’t marked done yet.");
        case Kind::snoozed:
            return QStringLiteral("The snooze of ") + quoted(title) + QStringLiteral(" isn’t saved yet.");
        case Kind::deleted:
            return quoted(title) + QStringLiteral(" isn’t deleted yet.");
        case Kind::settings:
            break;
    }
    return QStringLiteral("The change to your settings isn’t saved yet.");
}

QList<UnsavedChange> unsavedChanges(const DocumentState& onDisk, const DocumentState& memory) {
    QHash<QString, const Reminder*> stored;
    // The pointers refer into onDisk.reminders, which must stay unchanged during the call. For a
    // repeated id the last record replaces the earlier ones.
    for (const Reminder& reminder : onDisk.reminders) stored.insert(reminder.id(), &reminder);
    QList<UnsavedChange> changes;
    QSet<QString> seen;
    for (const Reminder& reminder : memory.reminders) {
        // The first copy in memory decides; later ones are not compared.
        if (seen.contains(reminder.id())) continue;
        seen.insert(reminder.id());
        const Reminder* before = stored.value(reminder.id());
        if (!before)
            changes.append({UnsavedChange::Kind::added, reminder.id(), reminder.title()});
        else if (*before != reminder)
            changes.append({kindOf(*before, reminder), reminder.id(), reminder.title()});
    }
    // By now seen holds every id in memory, so the rest are deletions. Disk A, B, B against memory
    // A gives one deletion of B.
    for (const Reminder& reminder : onDisk.reminders) {
        if (seen.contains(reminder.id())) continue;
        seen.insert(reminder.id());
        changes.append({UnsavedChange::Kind::deleted, reminder.id(), reminder.title()});
    }
    if (!(onDisk.settings == memory.settings)) changes.append({UnsavedChange::Kind::settings, QString(), QString()});
    return changes;
}

}  // namespace zivo::documents
