/*
 * Converts the host's entrance map into a typed geometry, or nothing when a required part is
 * missing. Size, notch and pop-up rectangle are required, while the other rectangles and the
 * display id may each be absent without spoiling the result.
 */
#include "app/desktop/entrance_geometry.h"

#include "channels/channel_values.h"
#include "channels/native_channel.h"

namespace zivo::desktop {

namespace key = channels::native::key;
using channels::values::field;
using channels::values::rectOf;

std::optional<EntranceGeometry> EntranceGeometry::fromMap(const engine::EncodableValue& value) {
    const engine::EncodableMap* map = value.asMap();
    if (!map) return std::nullopt;
    const auto width = channels::values::numberField(*map, key::kWidth);
    const auto height = channels::values::numberField(*map, key::kHeight);
    const auto notch = rectOf(field(*map, key::kNotch));
    const auto popup = rectOf(field(*map, key::kPopup));
    // The notch acts only as a condition here: a map without a valid one is refused, yet its
    // rectangle is not passed on.
    if (!width || !height || !notch || !popup) return std::nullopt;

    const engine::EncodableValue* displayId = field(*map, key::kDisplayId);
    // The initialisers follow the struct's member order, and several neighbours share a type, so a
    // swap would still compile.
    return EntranceGeometry{QSizeF(*width, *height),
                            *popup,
                            rectOf(field(*map, key::kStrip)),
                            rectOf(field(*map, key::kPopupLeft)),
                            rectOf(field(*map, key::kVisible)),
                            displayId ? channels::values::truncatedOf(*displayId) : std::nullopt};
}

}  // namespace zivo::desktop
