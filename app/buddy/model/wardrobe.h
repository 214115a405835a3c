#pragma once

#include "app/base/local_date_time.h"
#include "app/buddy/model/outfit.h"

#include <QString>

#include <array>
#include <chrono>
#include <optional>

namespace zivo::buddy {

// The seasons that unlock wardrobe items and looks.
enum class MascotSeason { halloween, christmas, summer, birthday };

inline constexpr std::array<MascotSeason, 4> kAllMascotSeasons{MascotSeason::halloween, MascotSeason::christmas,
                                                               MascotSeason::summer, MascotSeason::birthday};

QString mascotSeasonName(MascotSeason season);
// "MascotSeason.summer"
QString toString(MascotSeason season);

// A named look of the wardrobe.
struct NamedLook {
    const char* name;
    Outfit look;
};

using Birthday = std::optional<std::chrono::year_month_day>;

// Which items, looks and seasons are available on a given day. No state: fixed
// tables and rules over the local calendar date.
class Wardrobe {
public:
    // The named looks, always available, in the order the screens offer them.
    static const std::array<NamedLook, 7>& presets();
    // The look of a season, available while the season is active.
    static Outfit seasonalLook(MascotSeason season);
    // The season that gates an item name, or none for an item always available.
    static std::optional<MascotSeason> seasonOfItem(const QString& name);

    // Whether an item, preset or season name is available at `now`; a name
    // that matches nothing (names are exact, case matters) is locked.
    static bool isUnlocked(const QString& name, const LocalDateTime& now, const Birthday& birthday);
    // Halloween 15 Oct-1 Nov, Christmas 1-26 Dec, summer 21 Jun-31 Aug, the
    // birthday from the day before to the day after (never without one).
    static bool isSeasonActive(MascotSeason season, const LocalDateTime& now, const Birthday& birthday);
    static bool isOutfitUnlocked(const Outfit& outfit, const LocalDateTime& now, const Birthday& birthday);
    // The outfit with every part locked at `now` replaced by its default.
    static Outfit sanitize(const Outfit& outfit, const LocalDateTime& now, const Birthday& birthday);
};

}  // namespace zivo::buddy
