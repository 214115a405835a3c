#pragma once

#include "app/backend_link/backend_failure.h"
#include "app/base/json_value.h"

#include <QString>

#include <exception>
#include <optional>

namespace zivo::mail {

// The failure being handled, as the user reads it.
inline QString currentFailure() {
    return assistant::errorText(std::current_exception());
}

// A member of an answer that is a text, or none.
inline std::optional<QString> textOf(const Json& value) {
    return value.is_string() ? std::optional<QString>(json::toQString(value)) : std::nullopt;
}

}  // namespace zivo::mail
