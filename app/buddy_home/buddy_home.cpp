/*
 * Converts a BuddyHome to and from the map used on the native channel, and to text. toMap and
 * fromMap share the same three keys, so a home written by one can be read back by the other.
 */
#include "app/buddy_home/buddy_home.h"

#include "channels/channel_values.h"
#include "channels/native_channel.h"
#include "channels/number_text.h"

#include <cmath>

namespace zivo::desktop {

namespace key = channels::native::key;

engine::EncodableMap BuddyHome::toMap() const {
    return engine::EncodableMap{
        {key::kDisplayId, channels::values::integerValue(displayId)}, {key::kFx, fx}, {key::kFy, fy}};
}

std::optional<BuddyHome> BuddyHome::fromMap(const engine::EncodableValue& value) {
    const engine::EncodableMap* map = value.asMap();
    if (!map) return std::nullopt;
    const engine::EncodableValue* idValue = channels::values::field(*map, key::kDisplayId);
    const auto displayId = idValue ? channels::values::truncatedOf(*idValue) : std::nullopt;
    const auto fx = channels::values::numberField(*map, key::kFx);
    const auto fy = channels::values::numberField(*map, key::kFy);
    // One missing field, a NaN or an infinity drops the whole home; no part of it is replaced by a
    // default.
    if (!displayId || !fx || !fy || !std::isfinite(*fx) || !std::isfinite(*fy)) return std::nullopt;
    return BuddyHome{*displayId, *fx, *fy};
}

QString BuddyHome::toString() const {
    return QStringLiteral("BuddyHome(%1, %2, %3)")
        .arg(QString::number(displayId), channels::realText(fx), channels::realText(fy));
}

}  // namespace zivo::desktop
