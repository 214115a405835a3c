#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace zivo {

// The reminders document fixes key order, so every JSON form is an ordered map.
using Json = nlohmann::ordered_json;

namespace json {

// Text of a JSON string value (UTF-8 in the JSON, UTF-16 in the model).
QString toQString(const Json& text);
Json fromQString(const QString& text);

// A JSON number truncated toward zero; values past the 64-bit range are clamped
// to it so that a hostile document cannot overflow. Not a number: nothing.
std::optional<qint64> truncatedInteger(const Json& value);

// A JSON number truncated toward zero and clamped to the range of int.
std::optional<int> truncatedInt(const Json& value);

// Readers of maps that came from outside, where any member may be missing or
// of another type: the member, or null when `map` is no object or lacks it;
// its text, or empty when it is no string; whether it is exactly true.
const Json& member(const Json& map, const char* name);
QString memberText(const Json& map, const char* name);
bool memberIsTrue(const Json& map, const char* name);

// Compact one-line form with ": " and ", " separators, as the test tools print.
QString oneLine(const Json& value);

}  // namespace json
}  // namespace zivo
