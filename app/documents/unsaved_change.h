#pragma once

#include "app/reminders/model/reminder.h"
#include "app/settings/buddy_settings.h"

#include <QList>
#include <QString>

namespace zivo::documents {

// The reminders and the settings as one document holds them.
struct DocumentState {
    QList<reminders::Reminder> reminders;
    BuddySettings settings;
};

// One change the memory holds and the document lacks: a reminder added,
// edited, marked done, snoozed or deleted, or the settings changed.
struct UnsavedChange {
    enum class Kind { added, edited, done, snoozed, deleted, settings };

    Kind kind = Kind::edited;
    QString reminderId;
    QString title;

    bool operator==(const UnsavedChange&) const = default;

    // What is not on disk, in one sentence: `"Pay rent" isn't marked done
    // yet.`, `"Pay rent" isn't deleted yet.`, `The change to "Water plants"
    // isn't saved yet.` and so on.
    QString sentence() const;
};

// The changes from `onDisk` to `memory`: each reminder that differs, in the
// memory's order, then the deleted ones in the document's order, then the
// settings. A reminder the memory holds twice counts once.
QList<UnsavedChange> unsavedChanges(const DocumentState& onDisk, const DocumentState& memory);

}  // namespace zivo::documents
