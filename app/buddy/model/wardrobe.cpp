/*
 * Decides which outfit parts, presets and season names are available on a local date. isUnlocked
 * is the hub: it looks a name up in the seasonal table, asks isSeasonActive about the date, and
 * otherwise accepts known presets and items. isOutfitUnlocked and sanitize pass each part of an
 * outfit through it by name. Only the birthday season needs the caller's Birthday; the other
 * seasons compare month and day alone.
 */
#include "app/buddy/model/wardrobe.h"

#include "app/base/enum_names.h"

#include <cstdlib>

namespace zivo::buddy {
namespace {

using namespace std::chrono;

constexpr auto kSeasonNames = enumNames<MascotSeason>({"halloween", "christmas", "summer", "birthday"});
static_assert(kSeasonNames.size() == kAllMascotSeasons.size(), "every MascotSeason needs a name");

struct SeasonalItem {
    const char* name;
    MascotSeason season;
};

// A name listed here is locked outside its season, whichever slot it belongs to. Parts of a
// seasonal look that are not listed, such as the wand or the scarf, are not tied to that season.
constexpr std::array<SeasonalItem, 7> kSeasonalItems{{
    {"witch", MascotSeason::halloween},
    {"pumpkin", MascotSeason::halloween},
    {"santa", MascotSeason::christmas},
    {"christmasJumper", MascotSeason::christmas},
    {"sunHat", MascotSeason::summer},
    {"summerTee", MascotSeason::summer},
    {"crown", MascotSeason::birthday},
}};

// A 29 February birthday falls on 28 February in a common year.
std::optional<year_month_day> birthdayIn(int y, const year_month_day& birthday) {
    // ok() rejects 29 February in a common year, so 2024 returns here while 2023 goes on to the
    // next test and gives 28 February.
    const year_month_day inYear{year{y}, birthday.month(), birthday.day()};
    if (inYear.ok()) return inYear;
    if (birthday.month() == February && birthday.day() == day{29}) return year{y} / February / day{28};
    return std::nullopt;
}

bool isBirthdayNear(const LocalDateTime& now, const Birthday& birthday) {
    if (!birthday) return false;
    // A stored date whose month and day exist in no year (31 April, month 13)
    // has no birthday to be near; it must not roll into a neighbouring month.
    if (!month_day{birthday->month(), birthday->day()}.ok()) return false;
    // Counting in days keeps the difference right across the ends of months and years.
    const sys_days today{now.date()};
    // The years on either side catch a birthday across New Year: on 31 December 2023 a 1 January
    // birthday is 364 days back in 2023 but one day ahead in 2024.
    for (int y = now.year() - 1; y <= now.year() + 1; ++y) {
        const auto date = birthdayIn(y, *birthday);
        if (!date) continue;
        const auto between = (sys_days{*date} - today).count();
        if (std::abs(between) <= 1) return true;
    }
    return false;
}

}  // namespace

QString mascotSeasonName(MascotSeason season) {
    return kSeasonNames.name(season);
}

QString toString(MascotSeason season) {
    return kSeasonNames.qualified("MascotSeason", season);
}

const std::array<NamedLook, 7>& Wardrobe::presets() {
    // Static, so the returned reference stays valid for the life of the program.
    static constexpr std::array<NamedLook, 7> kPresets{{
        {"superhero", {MascotHat::none, MascotTop::superhero, MascotAccessory::none}},
        {"pyjamas", {MascotHat::none, MascotTop::pyjamas, MascotAccessory::none}},
        {"raincoat", {MascotHat::none, MascotTop::raincoat, MascotAccessory::umbrella}},
        {"school", {MascotHat::cap, MascotTop::school, MascotAccessory::stickyPad}},
        {"chef", {MascotHat::chef, MascotTop::chefJacket, MascotAccessory::none}},
        {"football", {MascotHat::none, MascotTop::football, MascotAccessory::football}},
        {"party", {MascotHat::party, MascotTop::party, MascotAccessory::balloon}},
    }};
    return kPresets;
}

Outfit Wardrobe::seasonalLook(MascotSeason season) {
    switch (season) {
        case MascotSeason::halloween:
            return {MascotHat::witch, MascotTop::pumpkin, MascotAccessory::wand};
        case MascotSeason::christmas:
            return {MascotHat::santa, MascotTop::christmasJumper, MascotAccessory::scarf};
        case MascotSeason::summer:
            return {MascotHat::sunHat, MascotTop::summerTee, MascotAccessory::sunglasses};
        case MascotSeason::birthday:
            return {MascotHat::crown, MascotTop::party, MascotAccessory::balloon};
    }
    return {};
}

std::optional<MascotSeason> Wardrobe::seasonOfItem(const QString& name) {
    for (const auto& item : kSeasonalItems) {
        if (name == QLatin1String(item.name)) return item.season;
    }
    return std::nullopt;
}

bool Wardrobe::isUnlocked(const QString& name, const LocalDateTime& now, const Birthday& birthday) {
    // Seasonal items come first because the last line accepts any known hat, top or accessory name
    // on any date; tested later, a seasonal hat would be open all year.
    if (const auto season = seasonOfItem(name)) return isSeasonActive(*season, now, birthday);
    for (const auto season : kAllMascotSeasons) {
        if (name == mascotSeasonName(season)) return isSeasonActive(season, now, birthday);
    }
    for (const auto& preset : presets()) {
        if (name == QLatin1String(preset.name)) return true;
    }
    return mascotHatFromName(name) || mascotTopFromName(name) || mascotAccessoryFromName(name);
}

bool Wardrobe::isSeasonActive(MascotSeason season, const LocalDateTime& now, const Birthday& birthday) {
    // Packs month and day into one ordered number, so 15 October is 1015 and 1 November is 1101,
    // and both ends of a range are included. No range here crosses New Year; one that did would
    // need two comparisons joined by "or".
    const int key = now.month() * 100 + now.day();
    switch (season) {
        case MascotSeason::halloween:
            return key >= 1015 && key <= 1101;
        case MascotSeason::christmas:
            return key >= 1201 && key <= 1226;
        case MascotSeason::summer:
            return key >= 621 && key <= 831;
        case MascotSeason::birthday:
            return isBirthdayNear(now, birthday);
    }
    return false;
}

bool Wardrobe::isOutfitUnlocked(const Outfit& outfit, const LocalDateTime& now, const Birthday& birthday) {
    // One locked part locks the whole outfit. The none values take the same route, so the name
    // lookups must know their names too.
    return isUnlocked(mascotHatName(outfit.hat()), now, birthday) &&
           isUnlocked(mascotTopName(outfit.top()), now, birthday) &&
           isUnlocked(mascotAccessoryName(outfit.accessory()), now, birthday);
}

Outfit Wardrobe::sanitize(const Outfit& outfit, const LocalDateTime& now, const Birthday& birthday) {
    // Each part is judged alone: on 1 September a sun hat, summer tee and scarf become no hat, the
    // plain T-shirt and the same scarf. The defaults are put in without being tested themselves.
    return {isUnlocked(mascotHatName(outfit.hat()), now, birthday) ? outfit.hat() : MascotHat::none,
            isUnlocked(mascotTopName(outfit.top()), now, birthday) ? outfit.top() : MascotTop::tshirt,
            isUnlocked(mascotAccessoryName(outfit.accessory()), now, birthday) ? outfit.accessory()
                                                                               : MascotAccessory::none};
}

}  // namespace zivo::buddy
