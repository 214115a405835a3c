#pragma once

#include "app/base/json_value.h"
#include "app/home/rooms.h"

#include <QString>

#include <optional>

namespace zivo::home {

// The home window's fields that its rooms and panels own, beside the
// assistant's `HomeState`. The voice session's fields here keep their start
// values until it lands.
struct WorkspaceState {
    QString room = room::kHome;
    bool addingDevice = false;
    std::optional<long long> editingNoteId;  // none: a new note
    bool dirty = false;                      // the editor holds unsaved typing
    // The text fields' contents, kept here so they survive room changes.
    QString noteTitle, noteBody, commandText;
    bool alwaysOnTop = false;
    bool accessibilityGranted = false;
    bool checkingMac = false;
    std::optional<QString> macStatus;
    Json bluetooth = Json::object();
    bool gated = false;  // the permission gate hides the rooms
    int openReminders = 0;
    bool speaking = false;
    bool bargeIn = false;
    bool liveConversation = true;
    QString voiceStatus = QStringLiteral("Voice is off");
    QString transcript;
};

}  // namespace zivo::home
