#include "app/desktop/desktop_view_ids.h"

#include "app/desktop/channel_values.h"
#include "channels/native_channel.h"

namespace zivo::desktop {

namespace key = channels::native::key;

std::optional<DesktopViewIds> DesktopViewIds::fromAnswer(const engine::EncodableValue& answer) {
    const engine::EncodableMap* map = answer.asMap();
    if (!map) return std::nullopt;
    const auto integerField = [map](const char* name) -> std::optional<std::int64_t> {
        const engine::EncodableValue* value = channel_values::field(*map, name);
        return value ? channel_values::integerOf(*value) : std::nullopt;
    };
    const auto strip = integerField(key::kStripViewId);
    const auto popup = integerField(key::kPopupViewId);
    if (!strip || !popup) return std::nullopt;
    return DesktopViewIds{*strip, *popup, integerField(key::kEntranceViewId)};
}

}  // namespace zivo::desktop
