#pragma once

#include <QLatin1String>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace zivo {

// The names of an enum whose values run from 0 in declaration order: one table
// read both ways, so a name cannot be printed one way and parsed another.
template <typename Enum, std::size_t N>
class EnumNames {
public:
    constexpr explicit EnumNames(const std::array<const char*, N>& names) : names_(names) {}

    static constexpr std::size_t size() { return N; }

    // Empty for a value outside the table (a cast from a bad number).
    QString name(Enum value) const {
        const auto index = std::size_t(value);
        return index < N ? QString::fromLatin1(names_[index]) : QString();
    }

    // "Type.name", the form the values print in.
    QString qualified(const char* type, Enum value) const {
        return QLatin1String(type) + QLatin1Char('.') + name(value);
    }

    // Nothing when `name` is none of them (names are matched exactly).
    std::optional<Enum> fromName(const QString& name) const {
        for (std::size_t i = 0; i < N; ++i) {
            if (name == QLatin1String(names_[i])) return Enum(i);
        }
        return std::nullopt;
    }

private:
    std::array<const char*, N> names_;
};

// constexpr auto kNames = enumNames<Colour>({"red", "green"});
template <typename Enum, std::size_t N>
constexpr EnumNames<Enum, N> enumNames(const char* const (&names)[N]) {
    return EnumNames<Enum, N>(std::to_array(names));
}

}  // namespace zivo
