#pragma once

#include "app/base/json_value.h"

#include <QString>

#include <optional>

namespace zivo::supervision {

// Why the backend cannot use its database, as its /version answer says:
// the sentence for the user, the file, the cause ("damaged", "newer",
// "foreign", "read_only") and whether the file can be moved aside.
struct DataProblem {
    QString message;
    QString file;
    QString cause;
    bool canMoveAside = false;
};

// The problem a /version answer reports; none when it reports none or no
// sentence for it.
std::optional<DataProblem> dataProblemOf(const Json& versionAnswer);

// A few words for the problem where a line has no room for its sentence
// (the home window's header): "Data file damaged".
QString shortSentence(const DataProblem& problem);

// The keys card's button that moves the file aside: a damaged file's
// readable rows come along.
QString moveAsideLabel(const DataProblem& problem);

}  // namespace zivo::supervision
