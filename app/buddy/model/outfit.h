#pragma once

#include "app/base/json_value.h"
#include "app/buddy/model/outfit_items.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace zivo {
class BuddyOutfit;
}

namespace zivo::buddy {

// What the buddy wears: one hat, one top, one accessory. Immutable; a change
// is a copy.
class Outfit {
public:
    // The default look: no hat, the T-shirt, nothing.
    constexpr Outfit() = default;
    constexpr Outfit(MascotHat hat, MascotTop top, MascotAccessory accessory)
        : hat_(hat), top_(top), accessory_(accessory) {}

    constexpr MascotHat hat() const { return hat_; }
    constexpr MascotTop top() const { return top_; }
    constexpr MascotAccessory accessory() const { return accessory_; }

    Outfit copyWith(std::optional<MascotHat> hat = std::nullopt, std::optional<MascotTop> top = std::nullopt,
                    std::optional<MascotAccessory> accessory = std::nullopt) const;

    // {"hat": name, "top": name, "accessory": name}
    Json toJson() const;
    // Reads the three keys leniently: a missing key, a value that is not text
    // or a name that matches nothing gives that part's default; other keys
    // (the settings' "preset") are ignored. Not a map gives the default look.
    static Outfit fromJson(const Json& value);
    // The stored settings choice as the model reads it (the preset is ignored).
    static Outfit fromBuddyOutfit(const BuddyOutfit& stored);

    // "Outfit(witch, pumpkin, wand)"
    QString toString() const;

    friend constexpr bool operator==(const Outfit&, const Outfit&) = default;

private:
    MascotHat hat_ = MascotHat::none;
    MascotTop top_ = MascotTop::tshirt;
    MascotAccessory accessory_ = MascotAccessory::none;
};

size_t qHash(const Outfit& outfit, size_t seed = 0) noexcept;

}  // namespace zivo::buddy
