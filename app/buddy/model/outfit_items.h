#pragma once

#include "app/base/json_value.h"

#include <QString>

#include <array>
#include <optional>

namespace zivo::buddy {

// The wardrobe's catalogue. A value's name is its identifier in JSON and in
// the settings; its label is what the screens show.

enum class MascotHat { none, cap, chef, party, witch, santa, sunHat, crown };
enum class MascotTop {
    tshirt,
    superhero,
    pyjamas,
    raincoat,
    school,
    football,
    party,
    christmasJumper,
    pumpkin,
    summerTee,
    chefJacket,
};
enum class MascotAccessory { none, sunglasses, scarf, umbrella, balloon, wand, football, stickyPad };

inline constexpr std::array<MascotHat, 8> kAllMascotHats{
    MascotHat::none,  MascotHat::cap,   MascotHat::chef,   MascotHat::party,
    MascotHat::witch, MascotHat::santa, MascotHat::sunHat, MascotHat::crown,
};
inline constexpr std::array<MascotTop, 11> kAllMascotTops{
    MascotTop::tshirt,  MascotTop::superhero, MascotTop::pyjamas,    MascotTop::raincoat,
    MascotTop::school,  MascotTop::football,  MascotTop::party,      MascotTop::christmasJumper,
    MascotTop::pumpkin, MascotTop::summerTee, MascotTop::chefJacket,
};
inline constexpr std::array<MascotAccessory, 8> kAllMascotAccessories{
    MascotAccessory::none,    MascotAccessory::sunglasses, MascotAccessory::scarf,    MascotAccessory::umbrella,
    MascotAccessory::balloon, MascotAccessory::wand,       MascotAccessory::football, MascotAccessory::stickyPad,
};

QString mascotHatName(MascotHat hat);
QString mascotTopName(MascotTop top);
QString mascotAccessoryName(MascotAccessory accessory);

QString label(MascotHat hat);
QString label(MascotTop top);
QString label(MascotAccessory accessory);

// "MascotHat.cap", "MascotTop.pyjamas", "MascotAccessory.wand"
QString toString(MascotHat hat);
QString toString(MascotTop top);
QString toString(MascotAccessory accessory);

// The value named exactly (case matters); nothing for any other text.
std::optional<MascotHat> mascotHatFromName(const QString& name);
std::optional<MascotTop> mascotTopFromName(const QString& name);
std::optional<MascotAccessory> mascotAccessoryFromName(const QString& name);

// The value named by `id`, else the default (no hat, the T-shirt, nothing);
// `id` may be any JSON value, text or not.
MascotHat mascotHatFromId(const QString& id);
MascotHat mascotHatFromId(const Json& id);
MascotTop mascotTopFromId(const QString& id);
MascotTop mascotTopFromId(const Json& id);
MascotAccessory mascotAccessoryFromId(const QString& id);
MascotAccessory mascotAccessoryFromId(const Json& id);

}  // namespace zivo::buddy
