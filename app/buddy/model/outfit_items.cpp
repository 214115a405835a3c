/*
 * Translates wardrobe values to and from text. Each kind of item has one table indexed by its enum
 * value, which serves names, labels and the search back from a name. Lookups come in two
 * strengths: FromName reports a miss as empty, and FromId builds on it and puts a default in place
 * of the miss.
 */
#include "app/buddy/model/outfit_items.h"

namespace zivo::buddy {
namespace {

// One table row: the identifier used in stored data, and the text shown to people.
struct Entry {
    const char* name;
    const char* label;
};

// Row order must match the enum, since the value is used as the index: MascotHat::chef is 2 and
// reads row 2. Too many rows fail to compile, but a missing one compiles and leaves null pointers
// in the last row.
constexpr std::array<Entry, kAllMascotHats.size()> kHats{{
    {"none", "No hat"},
    {"cap", "Cap"},
    {"chef", "Chef hat"},
    {"party", "Party hat"},
    {"witch", "Witch hat"},
    {"santa", "Santa hat"},
    {"sunHat", "Sun hat"},
    {"crown", "Birthday crown"},
}};

// Names need to be unique within a table, not across tables: "party" is also a hat and "football"
// also an accessory.
constexpr std::array<Entry, kAllMascotTops.size()> kTops{{
    {"tshirt", "T-shirt"},
    {"superhero", "Superhero"},
    {"pyjamas", "Pyjamas"},
    {"raincoat", "Raincoat"},
    {"school", "School uniform"},
    {"football", "Football kit"},
    {"party", "Party outfit"},
    {"christmasJumper", "Christmas jumper"},
    {"pumpkin", "Pumpkin costume"},
    {"summerTee", "Summer tee"},
    {"chefJacket", "Chef jacket"},
}};

constexpr std::array<Entry, kAllMascotAccessories.size()> kAccessories{{
    {"none", "Nothing"},
    {"sunglasses", "Sunglasses"},
    {"scarf", "Scarf"},
    {"umbrella", "Umbrella"},
    {"balloon", "Balloon"},
    {"wand", "Magic wand"},
    {"football", "Football"},
    {"stickyPad", "Sticky notes"},
}};

// Turns the matching row's index back into the enum value, so it relies on the same row order as
// the name functions. A table is small enough for a plain scan.
template <typename Enum, std::size_t N>
std::optional<Enum> fromName(const std::array<Entry, N>& table, const QString& name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(table[i].name)) return Enum(i);
    }
    return std::nullopt;
}

// Anything but a JSON string becomes a null QString, which matches no row, so numbers, arrays and
// null all reach the default.
QString textOf(const Json& id) {
    return id.is_string() ? json::toQString(id) : QString();
}

}  // namespace

QString mascotHatName(MascotHat hat) {
    return QLatin1String(kHats[std::size_t(hat)].name);
}
QString mascotTopName(MascotTop top) {
    return QLatin1String(kTops[std::size_t(top)].name);
}
QString mascotAccessoryName(MascotAccessory accessory) {
    return QLatin1String(kAccessories[std::size_t(accessory)].name);
}

QString label(MascotHat hat) {
    return QLatin1String(kHats[std::size_t(hat)].label);
}
QString label(MascotTop top) {
    return QLatin1String(kTops[std::size_t(top)].label);
}
QString label(MascotAccessory accessory) {
    return QLatin1String(kAccessories[std::size_t(accessory)].label);
}

QString toString(MascotHat hat) {
    return QStringLiteral("MascotHat.") + mascotHatName(hat);
}
QString toString(MascotTop top) {
    return QStringLiteral("MascotTop.") + mascotTopName(top);
}
QString toString(MascotAccessory accessory) {
    return QStringLiteral("MascotAccessory.") + mascotAccessoryName(accessory);
}

std::optional<MascotHat> mascotHatFromName(const QString& name) {
    return fromName<MascotHat>(kHats, name);
}
std::optional<MascotTop> mascotTopFromName(const QString& name) {
    return fromName<MascotTop>(kTops, name);
}
std::optional<MascotAccessory> mascotAccessoryFromName(const QString& name) {
    return fromName<MascotAccessory>(kAccessories, name);
}

MascotHat mascotHatFromId(const QString& id) {
    return mascotHatFromName(id).value_or(MascotHat::none);
}
MascotHat mascotHatFromId(const Json& id) {
    return mascotHatFromId(textOf(id));
}
MascotTop mascotTopFromId(const QString& id) {
    // Tops have no "none" value, so the T-shirt is the fallback.
    return mascotTopFromName(id).value_or(MascotTop::tshirt);
}
MascotTop mascotTopFromId(const Json& id) {
    return mascotTopFromId(textOf(id));
}
MascotAccessory mascotAccessoryFromId(const QString& id) {
    return mascotAccessoryFromName(id).value_or(MascotAccessory::none);
}
MascotAccessory mascotAccessoryFromId(const Json& id) {
    return mascotAccessoryFromId(textOf(id));
}

}  // namespace zivo::buddy
