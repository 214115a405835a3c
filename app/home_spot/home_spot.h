#pragma once

#include "engine/encodable_value.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace zivo::home_spot {

// Where the user left the buddy: a display and the feet as fractions of that
// display's full size, so the spot survives a change of resolution.
struct HomeSpot {
    std::int64_t displayId = 0;
    double fx = 0;  // 0..1 of the width
    double fy = 0;  // 0..1 of the height

    // {displayId (integer), fx, fy (reals)}: what the host keeps for the app.
    engine::EncodableMap toMap() const;
    // All three must be numbers (`displayId` truncated) and the fractions finite.
    static std::optional<HomeSpot> fromMap(const engine::EncodableValue& value);

    QString toString() const;  // "BuddyHome(2, 0.25, 1.0)"
    bool operator==(const HomeSpot&) const = default;
};

}  // namespace zivo::home_spot
