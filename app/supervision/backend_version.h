#pragma once

#include "app/base/json_value.h"

#include <QString>

#include <vector>

namespace zivo::supervision {

// A backend's version text "1.2.0+0123456789": at least three numbers (a
// missing or unreadable one counts as 0) and the build word after "+".
struct BackendVersion {
    std::vector<int> numbers;
    QString build;
};

BackendVersion parseBackendVersion(const QString& text);

// Orders two versions by their first three numbers: negative when `a` is the
// lower, 0 when they are equal there.
int compareBackendVersions(const std::vector<int>& a, const std::vector<int>& b);

// Whether the backend that gave `running` (its /version answer, or an empty
// object when it answered without a version) must make way for `shipped`.
bool backendNeedsUpdate(const Json& running, const QString& shipped);

// Whether `text` has the shape of a shipped version: numbers separated by
// ".", "+", and a build word of letters and digits. It names a folder that
// other versions' folders are deleted beside, so nothing else is trusted.
bool isShippedVersionText(const QString& text);

}  // namespace zivo::supervision
