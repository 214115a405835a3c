#pragma once

#include "engine/encodable_value.h"

#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

// Reading and writing the values of `zivo/native` messages. Integers and reals
// stay apart: some arguments count only when they arrived as integers.
namespace zivo::desktop::channel_values {

// An integer value (32- or 64-bit); a real, even a whole one, is not.
std::optional<std::int64_t> integerOf(const engine::EncodableValue& value);

// Any finite number truncated toward zero and clamped to the 64-bit range;
// nothing for other values, infinities and NaN.
std::optional<std::int64_t> truncatedOf(const engine::EncodableValue& value);

// The value under `key`, or nothing when the map has no such key.
const engine::EncodableValue* field(const engine::EncodableMap& map, const char* key);
std::optional<double> numberField(const engine::EncodableMap& map, const char* key);

// A rectangle map: valid only when `x`, `y`, `w` and `h` are all numbers.
std::optional<QRectF> rectOf(const engine::EncodableValue* value);
// Left, top, width and height, as reals.
engine::EncodableMap rectMap(const QRectF& rect);

// An integer as the standard codec carries it: 32 bits when it fits.
engine::EncodableValue integerValue(std::int64_t value);

// A scalar turned to text: texts as they are, numbers and booleans in their
// text forms; null, lists, maps and typed lists give empty text.
QString textOf(const engine::EncodableValue& value);

}  // namespace zivo::desktop::channel_values
