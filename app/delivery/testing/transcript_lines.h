#pragma once

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"

#include <QString>

#include <string>
#include <vector>

namespace zivo::delivery::testing {

inline LocalDateTime at(const char* text) {
    return *LocalDateTime::parse(QString::fromLatin1(text));
}

// Only the harness' transcript lines of one kind ("host", "say", "place"...),
// in order.
inline std::vector<Json> only(const std::vector<Json>& lines, const char* kind) {
    std::vector<Json> out;
    for (const Json& line : lines) {
        if (line.contains(kind)) out.push_back(line);
    }
    return out;
}

// The values of the lines of one kind: the host's methods, what was said...
inline std::vector<std::string> valuesOf(const std::vector<Json>& lines, const char* kind) {
    std::vector<std::string> out;
    for (const Json& line : only(lines, kind)) out.push_back(line[kind]);
    return out;
}

}  // namespace zivo::delivery::testing
