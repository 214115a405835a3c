#pragma once

// The five spoken Memory commands, recognised before a request goes to the
// assistant.

#include "app/assistant/turn_ports.h"

#include <QString>

#include <optional>

namespace zivo::memory {

using assistant::MemoryCommand;

// Lower case, typographic apostrophes made straight, everything but letters,
// digits, apostrophes and spaces made spaces, white space collapsed, and the
// openers (ok, okay, so, hey, please, zivo) and one closing "please" or
// "zivo" dropped.
QString normalizedRequest(const QString& text);

// The command the request is, or nothing.
std::optional<MemoryCommand> parseMemoryCommand(const QString& text);

}  // namespace zivo::memory
