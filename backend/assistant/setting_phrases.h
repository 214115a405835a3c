// Spoken changes to the assistant's own settings.
#pragma once

#include <optional>
#include <string_view>

#include "backend/assistant/result.h"

namespace zivo::assistant {

// `lower` is the lower-case request; answers none when it is no settings phrase.
std::optional<Json> parseSetting(std::string_view lower);

}  // namespace zivo::assistant
