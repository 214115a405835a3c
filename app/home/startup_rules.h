#pragma once

// The home window's start-up texts and its readings of stored and received
// values, without I/O.

#include "app/assistant/mail_item.h"
#include "app/base/json_value.h"
#include "app/home/home_startup_ports.h"

#include <QString>

#include <optional>
#include <vector>

namespace zivo::home {

// The notes an earlier version kept on the device (a JSON list); anything
// else reads as none, so a damaged value never keeps the window offline.
Json legacyNotes(const std::optional<QString>& stored);

// The entries of the list under `key` that are maps; none when there is no list.
Json mapEntries(const Json& answer, const char* key);

// "Moved 3 tasks into Reminders."
QString movedTasksNotice(int count);

// "permissions gated=true mic=granted speech=denied handsFree=null".
QString permissionsLine(bool gated, const std::optional<PermissionStates>& snapshot, std::optional<bool> handsFree);

// What the buddy says of new important mail: only who wrote unless private
// text may be spoken.
QString mailSpokenLine(const std::vector<assistant::MailItem>& items, bool allowPrivateSpeech);
// The chat log's line of a mail delivery.
QString mailChatLine(const std::vector<assistant::MailItem>& items);

// The evening summary's line for the day's ranked open points (at least one).
QString memoryEveningLine(const Json& ranked, bool allowPrivateSpeech);

}  // namespace zivo::home
