#pragma once

#include "app/base/json_value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace zivo::probe {

// One word of a script step: plain text, or a JSON value written in place
// (a string, object or list, which may hold blanks).
struct StepWord {
    QString text;              // as written
    std::optional<Json> json;  // when the word is a JSON value
};

// Splits a step at blanks, keeping JSON values whole; none when a JSON value
// does not parse.
std::optional<std::vector<StepWord>> splitStep(const QString& line);

}  // namespace zivo::probe
