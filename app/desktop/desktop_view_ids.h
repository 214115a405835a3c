#pragma once

#include "engine/encodable_value.h"

#include <cstdint>
#include <optional>

namespace zivo::desktop {

// The extra views the host made on the engine for the desktop panels.
struct DesktopViewIds {
    std::int64_t stripViewId = 0;
    std::int64_t popupViewId = 0;
    std::optional<std::int64_t> entranceViewId;

    // The host's answer to attachDesktopViews. Only integer ids count: without
    // integer strip and pop-up ids there are no desktop views; a non-integer
    // entrance id is left out.
    static std::optional<DesktopViewIds> fromAnswer(const engine::EncodableValue& answer);

    bool operator==(const DesktopViewIds&) const = default;
};

}  // namespace zivo::desktop
