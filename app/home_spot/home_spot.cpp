/*
 * Converts a home spot to the map the host keeps, back again, and to a text form. Writing takes
 * the fields as they are, while reading gives none when a field is missing or unusable, which the
 * controller takes as no saved home.
 */
#include "app/home_spot/home_spot.h"

#include "channels/channel_values.h"
#include "channels/native_channel.h"
#include "channels/number_text.h"

#include <cmath>

namespace zivo::home_spot {

namespace key = channels::native::key;

engine::EncodableMap HomeSpot::toMap() const {
    return engine::EncodableMap{
        {key::kDisplayId, channels::values::integerValue(displayId)}, {key::kFx, fx}, {key::kFy, fy}};
}

std::optional<HomeSpot> HomeSpot::fromMap(const engine::EncodableValue& value) {
    const engine::EncodableMap* map = value.asMap();
    if (!map) return std::nullopt;
    const engine::EncodableValue* idValue = channels::values::field(*map, key::kDisplayId);
    const auto displayId = idValue ? channels::values::truncatedOf(*idValue) : std::nullopt;
    const auto fx = channels::values::numberField(*map, key::kFx);
    const auto fy = channels::values::numberField(*map, key::kFy);
    // The range is not checked here: an fx of 1.5 is accepted, and HomeSpotGeometry::layout()
    // later clamps the feet into the visible area.
    if (!displayId || !fx || !fy || !std::isfinite(*fx) || !std::isfinite(*fy)) return std::nullopt;
    return HomeSpot{*displayId, *fx, *fy};
}

QString HomeSpot::toString() const {
    return QStringLiteral("BuddyHome(%1, %2, %3)")
        .arg(QString::number(displayId), channels::realText(fx), channels::realText(fy));
}

}  // namespace zivo::home_spot
