/*
 * Turns loosely typed channel values into C++ types and builds the values that go back. Lookups by
 * key go through field, whose null for a missing key flows into readers that also check the kind,
 * so a missing key and a wrong kind mostly end alike. Rectangles build on this: rectsField walks
 * listOrEmpty's list and hands each item to rectOf, which needs four numberField hits.
 */
#include "channels/channel_values.h"

#include "channels/native_channel.h"
#include "channels/number_text.h"

#include <cmath>
#include <limits>

namespace zivo::channels::values {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
namespace key = channels::native::key;

std::optional<std::int64_t> integerOf(const EncodableValue& value) {
    if (const auto* v = std::get_if<std::int32_t>(&value.storage())) return *v;
    if (const auto* v = std::get_if<std::int64_t>(&value.storage())) return *v;
    return std::nullopt;
}

std::optional<std::int64_t> truncatedOf(const EncodableValue& value) {
    // Integers return before any step through double, which would lose low digits beyond 2^53.
    if (const auto integer = integerOf(value)) return integer;
    const auto* real = std::get_if<double>(&value.storage());
    // Casting NaN or an infinity to an integer is undefined, so both leave here; -2.7 goes on and
    // becomes -2.
    if (!real || !std::isfinite(*real)) return std::nullopt;
    const double whole = std::trunc(*real);
    // 2^63 is exactly representable; anything at or past it is clamped.
    if (whole >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    // Strictly less, because -2^63 itself fits the type and can be cast.
    if (whole < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(whole);
}

const EncodableMap& mapOrEmpty(const EncodableValue& value) {
    // Static, so the returned reference outlives the call; a map found in `value` is only good as
    // long as `value` is.
    static const EncodableMap empty;
    const EncodableMap* map = value.asMap();
    return map ? *map : empty;
}

const EncodableList& listOrEmpty(const EncodableValue* value) {
    static const EncodableList empty;
    const EncodableList* list = value ? value->asList() : nullptr;
    return list ? *list : empty;
}

const EncodableValue* field(const EncodableMap& map, const char* key) {
    return map.find(QString::fromLatin1(key));
}

std::optional<double> numberField(const EncodableMap& map, const char* key) {
    const EncodableValue* value = field(map, key);
    return value ? value->asNumber() : std::nullopt;
}

std::optional<bool> boolField(const EncodableMap& map, const char* key) {
    const EncodableValue* value = field(map, key);
    return value ? value->asBool() : std::nullopt;
}

QString textField(const EncodableMap& map, const char* key) {
    const EncodableValue* value = field(map, key);
    return value ? textOf(*value) : QString();
}

// Unlike textField this converts nothing: the integer 5 gives none here but "5" there.
std::optional<QString> optionalTextField(const EncodableMap& map, const char* key) {
    const EncodableValue* value = field(map, key);
    if (!value || !value->asString()) return std::nullopt;
    return *value->asString();
}

std::optional<QRectF> rectOf(const EncodableMap& map) {
    const auto x = numberField(map, key::kX);
    const auto y = numberField(map, key::kY);
    const auto w = numberField(map, key::kW);
    const auto h = numberField(map, key::kH);
    // Tests presence, not value, so a coordinate of 0 counts as given.
    if (!x || !y || !w || !h) return std::nullopt;
    return QRectF(*x, *y, *w, *h);
}

std::optional<QRectF> rectOf(const EncodableValue* value) {
    const EncodableMap* map = value ? value->asMap() : nullptr;
    return map ? rectOf(*map) : std::nullopt;
}

EncodableMap rectMap(const QRectF& rect) {
    return EncodableMap{
        {key::kX, rect.left()}, {key::kY, rect.top()}, {key::kW, rect.width()}, {key::kH, rect.height()}};
}

std::vector<QRectF> rectsField(const EncodableMap& map, const char* key) {
    std::vector<QRectF> rects;
    for (const EncodableValue& item : listOrEmpty(field(map, key))) {
        // Skipped items leave no gap, so a result's index may differ from its index in the list.
        if (const auto rect = rectOf(&item)) rects.push_back(*rect);
    }
    return rects;
}

EncodableList rectList(const std::vector<QRectF>& rects) {
    EncodableList list;
    list.reserve(rects.size());
    for (const QRectF& rect : rects) list.emplace_back(rectMap(rect));
    return list;
}

EncodableValue integerValue(std::int64_t value) {
    // 2147483647 still goes out as 32 bits, 2147483648 as 64; integerOf reads both back.
    if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
        return EncodableValue(static_cast<std::int32_t>(value));
    return EncodableValue(value);
}

QString textOf(const EncodableValue& value) {
    if (const QString* text = value.asString()) return *text;
    if (const auto flag = value.asBool()) return *flag ? QStringLiteral("true") : QStringLiteral("false");
    // Integers and reals part here: the integer 3 gives "3", the real 3.0 gives "3.0" through
    // realText.
    if (const auto integer = integerOf(value)) return QString::number(*integer);
    if (const auto* real = std::get_if<double>(&value.storage())) return realText(*real);
    return {};
}

}  // namespace zivo::channels::values
