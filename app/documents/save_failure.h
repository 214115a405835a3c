#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace zivo::documents {

// Why the reminders document did not reach the disk: the system's error
// number (0 when unknown), the document's folder, and the message for the
// log (the step, the file and the system's reason).
struct SaveFailure {
    int code = 0;
    QString folder;
    QString message;

    bool operator==(const SaveFailure&) const = default;

    // What the user reads about a reminder that is kept but not on disk:
    // "Your disk is full, so this reminder isn't saved yet." for a full disk
    // or quota, "Zivo can't write to <folder>." for a folder it may not
    // write, else the system's reason.
    QString reminderSentence() const;
};

// What of the app's state is not on disk, and why. A reminder is an unsaved
// draft while a failure stands and its latest change is among those the
// failed writes carried; the next write that succeeds clears both.
struct SaveState {
    std::optional<SaveFailure> failure;
    QSet<QString> unsavedReminders;

    bool operator==(const SaveState&) const = default;
    bool isUnsaved(const QString& reminderId) const { return failure && unsavedReminders.contains(reminderId); }
};

}  // namespace zivo::documents
