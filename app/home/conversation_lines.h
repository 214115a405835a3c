#pragma once

#include "app/assistant/chat_entry.h"

#include <QRgb>
#include <QString>

namespace zivo::home {

// A chat log entry as the conversation shows it: "who: text", or
// "who · agents: text" when helpers are named.
QString chatLineText(const assistant::ChatEntry& entry);

// Grey for the user's own lines, accent purple for notices, green for the
// assistant and the phone remote.
QRgb chatLineColour(const QString& who);

// After a turn the command field is cleared only while it still holds that
// turn's request, so typing done during the turn is kept.
bool clearsCommandField(const QString& fieldText, const QString& sentRequest);

}  // namespace zivo::home
