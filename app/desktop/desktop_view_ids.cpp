/*
 * Reads the view ids out of the host's answer, yielding nothing unless the answer is a map with
 * both required ids.
 */
#include "app/desktop/desktop_view_ids.h"

#include "channels/channel_values.h"
#include "channels/native_channel.h"

namespace zivo::desktop {

namespace key = channels::native::key;

std::optional<DesktopViewIds> DesktopViewIds::fromAnswer(const engine::EncodableValue& answer) {
    const engine::EncodableMap* map = answer.asMap();
    if (!map) return std::nullopt;
    // A missing key and a value of the wrong type both come back as nothing, so the caller treats
    // them alike. A real such as 3.0 counts as the wrong type.
    const auto integerField = [map](const char* name) -> std::optional<std::int64_t> {
        const engine::EncodableValue* value = channels::values::field(*map, name);
        return value ? channels::values::integerOf(*value) : std::nullopt;
    };
    const auto strip = integerField(key::kStripViewId);
    const auto popup = integerField(key::kPopupViewId);
    if (!strip || !popup) return std::nullopt;
    return DesktopViewIds{*strip, *popup, integerField(key::kEntranceViewId)};
}

}  // namespace zivo::desktop
