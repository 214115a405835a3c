#pragma once

#include <QLatin1String>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace zivo {

// The value of an enum whose names are listed in `names` in value order;
// nothing when `name` is none of them (names are matched exactly).
template <typename Enum, std::size_t N>
std::optional<Enum> enumFromName(const std::array<const char*, N>& names, const QString& name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i])) return Enum(i);
    }
    return std::nullopt;
}

}  // namespace zivo
