#pragma once

#include "channels/desktop_control_channel.h"
#include "engine/encodable_value.h"

#include <QString>

#include <optional>

// The answers on `zivo/desktop_control` that carry a map, with their
// conversion to and from the channel's map.
namespace zivo::channels::desktop_control {

// frontmostApp's answer: the app in front, or the last other one (`frontmost` false).
struct FrontmostApp {
    QString name;
    QString bundle;
    bool frontmost = false;

    static std::optional<FrontmostApp> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const FrontmostApp&) const = default;
};

}  // namespace zivo::channels::desktop_control
