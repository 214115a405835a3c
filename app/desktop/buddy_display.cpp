/*
 * Turns one entry of the host's display list into a typed value and derives a screen's point
 * density from it. Parsing rejects an entry without a usable id or size and fills in defaults for
 * the rest, while an unlikely physical width is kept as it came and only discounted when the
 * density is computed.
 */
#include "app/desktop/buddy_display.h"

#include "channels/channel_values.h"
#include "channels/native_channel.h"

#include <cmath>

namespace zivo::desktop {

namespace key = channels::native::key;
using channels::values::numberField;

namespace {
constexpr double kFallbackPointsPerCm = 38.0;
constexpr double kMinMmWidth = 50.0;
constexpr double kMinPointsPerCm = 10.0;
constexpr double kMaxPointsPerCm = 200.0;
}  // namespace

std::optional<BuddyDisplay> BuddyDisplay::fromMap(const engine::EncodableValue& value) {
    const engine::EncodableMap* map = value.asMap();
    if (!map) return std::nullopt;
    const engine::EncodableValue* idValue = channels::values::field(*map, key::kId);
    const auto id = idValue ? channels::values::truncatedOf(*idValue) : std::nullopt;
    const auto w = numberField(*map, key::kW);
    const auto h = numberField(*map, key::kH);
    if (!id || !w || !h) return std::nullopt;

    const engine::EncodableValue* mainValue = channels::values::field(*map, key::kMain);
    return BuddyDisplay{*id, QSizeF(*w, *h),
                        QRectF(numberField(*map, key::kVx).value_or(0.0), numberField(*map, key::kVy).value_or(0.0),
                               numberField(*map, key::kVw).value_or(*w), numberField(*map, key::kVh).value_or(*h)),
                        numberField(*map, key::kMmWidth), mainValue && mainValue->asBool() == true};
}

double BuddyDisplay::pointsPerCm() const {
    // The comparisons are negated so that NaN also lands on the fallback, and the width check
    // rules out a missing value before it is read.
    if (!mmWidth || !(*mmWidth >= kMinMmWidth) || !(size.width() > 0)) return kFallbackPointsPerCm;
    // Millimetres become centimetres first: 1440 points over 300 mm is 1440 / 30 = 48. With 1920
    // points over 60 mm the result is 320, beyond the upper limit, so 38 is returned.
    const double perCm = size.width() / (*mmWidth / 10.0);
    if (perCm >= kMinPointsPerCm && perCm <= kMaxPointsPerCm) return perCm;
    return kFallbackPointsPerCm;
}

}  // namespace zivo::desktop
