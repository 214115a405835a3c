#pragma once

#include "app/documents/unsaved_change.h"

#include <QList>
#include <QString>

#include <optional>

namespace zivo::documents {

// Why the reminders document did not reach the disk, or could not be read:
// the system's error number (0 when unknown), the document's folder, and the
// message for the log (the step, the file and the system's reason). A read
// failure also names the document: while it stands nothing is written over it.
struct SaveFailure {
    int code = 0;
    QString folder;
    QString message;
    QString unreadableFile;

    bool operator==(const SaveFailure&) const = default;
    bool unreadable() const { return !unreadableFile.isEmpty(); }

    // The cause in one sentence: "Your disk is full." for a full disk or
    // quota, "Zivo can't write to <folder>." for a folder it may not write,
    // "Zivo can't read your reminders file <file>: it is a folder." for a
    // document it cannot open, else the system's reason.
    QString causeSentence() const;
    // What the user reads about a new reminder that is kept but not on disk:
    // "Your disk is full, so this reminder isn't saved yet." for a full disk,
    // "Zivo can't write to <folder>." for a folder it may not write, else the
    // cause and "This reminder isn't saved yet."
    QString reminderSentence() const;
};

// What of the app's state is not on disk, and why: while a failure stands,
// every difference between the memory and the document as last written or
// read, one change per reminder (and one for the settings). The next write
// that succeeds clears both.
struct SaveState {
    std::optional<SaveFailure> failure;
    QList<UnsavedChange> changes;

    bool operator==(const SaveState&) const = default;
    // The change of that reminder that is not on disk, or none.
    const UnsavedChange* change(const QString& reminderId) const;
    bool isUnsaved(const QString& reminderId) const { return change(reminderId) != nullptr; }
};

}  // namespace zivo::documents
