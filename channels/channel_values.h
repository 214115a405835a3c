#pragma once

#include "engine/encodable_value.h"

#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Reading and writing the values of channel messages, leniently: a value of
// the wrong kind reads as none (or empty), never as a failure. Integers and
// reals stay apart: some arguments count only when they arrived as integers.
namespace zivo::channels::values {

// An integer value (32- or 64-bit); a real, even a whole one, is not.
std::optional<std::int64_t> integerOf(const engine::EncodableValue& value);

// Any finite number truncated toward zero and clamped to the 64-bit range;
// nothing for other values, infinities and NaN.
std::optional<std::int64_t> truncatedOf(const engine::EncodableValue& value);

// Anything but a map reads as the empty map; anything but a list (or a
// missing value) as the empty list.
const engine::EncodableMap& mapOrEmpty(const engine::EncodableValue& value);
const engine::EncodableList& listOrEmpty(const engine::EncodableValue* value);

// The value under `key`, or nothing when the map has no such key.
const engine::EncodableValue* field(const engine::EncodableMap& map, const char* key);
// Any number (32- or 64-bit integer or float) as a 64-bit float.
std::optional<double> numberField(const engine::EncodableMap& map, const char* key);
// A Boolean under the key; a number is not one.
std::optional<bool> boolField(const engine::EncodableMap& map, const char* key);
// The key's value in its text form (see textOf); empty when it is missing.
QString textField(const engine::EncodableMap& map, const char* key);
// A text under the key; none when it is missing or not a text.
std::optional<QString> optionalTextField(const engine::EncodableMap& map, const char* key);

// A rectangle map: valid only when `x`, `y`, `w` and `h` are all numbers.
std::optional<QRectF> rectOf(const engine::EncodableMap& map);
std::optional<QRectF> rectOf(const engine::EncodableValue* value);
// Left, top, width and height, as reals.
engine::EncodableMap rectMap(const QRectF& rect);
// The complete rectangles of the list under `key`, in their order; anything
// else in the list is skipped.
std::vector<QRectF> rectsField(const engine::EncodableMap& map, const char* key);
engine::EncodableList rectList(const std::vector<QRectF>& rects);

// An integer as the standard codec carries it: 32 bits when it fits.
engine::EncodableValue integerValue(std::int64_t value);

// A scalar turned to text: texts as they are, numbers and booleans in their
// text forms (a real keeps ".0" when whole); null, lists, maps and typed lists
// give empty text.
QString textOf(const engine::EncodableValue& value);

}  // namespace zivo::channels::values
