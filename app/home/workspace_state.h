#pragma once

#include "app/base/json_value.h"
#include "app/home/rooms.h"

#include <QString>

#include <optional>

namespace zivo::home {

// The home window's fields that its rooms and panels own, beside the
// assistant's `HomeState` (which holds the voice session's).
struct WorkspaceState {
    QString room = room::kHome;
    bool addingDevice = false;
    std::optional<long long> editingNoteId;  // none: a new note
    bool dirty = false;                      // the editor holds unsaved typing
    // The text fields' contents, kept here so they survive room changes.
    QString noteTitle, noteBody, commandText;
    bool alwaysOnTop = false;
    bool accessibilityGranted = false;
    bool microphoneMissing = false;  // the computer has no microphone at all
    bool checkingMac = false;
    std::optional<QString> macStatus;
    Json bluetooth = Json::object();
    bool gated = false;  // the permission gate hides the rooms
    int openReminders = 0;
    // Today's Memory points not done, while Memory shows today; none otherwise.
    std::optional<int> memoryOpen;
    // Important mail not read yet, counted on the Mail pill.
    int unreadImportantMail = 0;
    // The Memory controller's switch, and whether it keeps what it hears now
    // (on and not paused): the "Right now" row and the orb's dot.
    bool memoryEnabled = false;
    bool memoryCapturing = false;
};

}  // namespace zivo::home
