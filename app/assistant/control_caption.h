#pragma once

#include "app/base/json_value.h"

#include <QString>

namespace zivo::assistant {

// A line for the voice HUD: runs of white space as one space, and past
// `limit` user-perceived characters the first limit - 1 of them and "…".
QString shortLine(const QString& text, int limit);

// The HUD caption of a voice-control outcome: "✓" or "✗" and the short reply,
// or what was typed for a successful "type_text".
QString controlCaption(bool success, const QString& reply, const Json& action);

}  // namespace zivo::assistant
