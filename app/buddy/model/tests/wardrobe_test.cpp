/*
 * Tests what the buddy may wear and when. The first cases cover reading items and outfits from
 * text and JSON; the parameterised ones check single names against dates and birthdays; the last
 * ones apply those date rules to whole outfits and to stored settings. Dates are passed in as
 * values, so results do not depend on the day the tests run.
 */
#include "app/buddy/model/wardrobe.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy/model/settings_look.h"
#include "app/settings/buddy_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace zivo::buddy {
namespace {

using std::chrono::year_month_day;

// Noon by default; rows that test the edge of a day pass hour 0 or 23 themselves.
LocalDateTime on(int y, int m, int d, int hour = 12) {
    return LocalDateTime::fromFields(y, m, d, hour);
}

// Does no check that the day exists: year_month_day can hold 31 April, and the rows on impossible
// dates depend on that.
Birthday birthday(int y, unsigned m, unsigned d) {
    return year_month_day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

TEST(OutfitItems, FromIdIsExactAndFallsBackToTheDefault) {
    EXPECT_EQ(mascotHatFromId(QStringLiteral("santa")), MascotHat::santa);
    EXPECT_EQ(mascotHatFromId(QStringLiteral("tshirt")), MascotHat::none);  // a top is no hat
    // The capital letter alone makes this miss, as the next check shows.
    EXPECT_EQ(mascotTopFromId(QStringLiteral("Party")), MascotTop::tshirt);
    EXPECT_EQ(mascotTopFromId(QStringLiteral("party")), MascotTop::party);
    EXPECT_EQ(mascotAccessoryFromId(Json(nullptr)), MascotAccessory::none);
    EXPECT_EQ(mascotAccessoryFromId(Json(5)), MascotAccessory::none);
    EXPECT_EQ(mascotAccessoryFromId(Json("stickyPad")), MascotAccessory::stickyPad);
    EXPECT_EQ(label(MascotHat::crown), u"Birthday crown");
    EXPECT_EQ(label(MascotTop::school), u"School uniform");
    EXPECT_EQ(label(MascotAccessory::none), u"Nothing");
    EXPECT_EQ(toString(MascotHat::cap), u"MascotHat.cap");
    EXPECT_EQ(toString(MascotSeason::birthday), u"MascotSeason.birthday");
}

TEST(Outfit, JsonFormIsLenient) {
    EXPECT_EQ(Outfit::fromJson(Json::object()), Outfit(MascotHat::none, MascotTop::tshirt, MascotAccessory::none));
    // A number is not taken as an index; if it were, 3 would be the party hat.
    EXPECT_EQ(Outfit::fromJson(Json::parse(R"({"hat": 3})")).hat(), MascotHat::none);
    EXPECT_EQ(Outfit::fromJson(Json::array()), Outfit{});
    // Each part falls back on its own: "Pumpkin" has the wrong case and gives the T-shirt, while
    // the hat and the wand are kept. The preset key has no effect.
    EXPECT_EQ(Outfit::fromJson(Json::parse(R"({"hat":"witch","top":"Pumpkin","accessory":"wand","preset":"x"})")),
              Outfit(MascotHat::witch, MascotTop::tshirt, MascotAccessory::wand));

    const Outfit look(MascotHat::sunHat, MascotTop::summerTee, MascotAccessory::sunglasses);
    // Pins the key order too. It is the order in which toJson writes the keys, not the
    // alphabetical one.
    EXPECT_EQ(json::oneLine(look.toJson()), uR"({"hat": "sunHat", "top": "summerTee", "accessory": "sunglasses"})");
    EXPECT_EQ(Outfit::fromJson(look.toJson()), look);
    EXPECT_EQ(look.toString(), u"Outfit(sunHat, summerTee, sunglasses)");
    EXPECT_EQ(look.copyWith(MascotHat::cap), Outfit(MascotHat::cap, MascotTop::summerTee, MascotAccessory::sunglasses));
    // An explicit none is a value and replaces the sunglasses, unlike nullopt, which keeps the
    // current part.
    EXPECT_EQ(look.copyWith(std::nullopt, std::nullopt, MascotAccessory::none).accessory(), MascotAccessory::none);
    // Hashes of different values may collide in general; this pins that the hat makes a difference
    // for this pair.
    EXPECT_NE(qHash(look), qHash(look.copyWith(MascotHat::cap)));
}

// One question to the wardrobe. The name may be an item or a whole season, and empty braces for
// the birthday mean none is set.
struct DateRow {
    const char* name;
    LocalDateTime now;
    Birthday birthday;
    bool unlocked;
};

// Shared by the three groups of rows below, each of which runs the same single check.
class WardrobeDates : public ::testing::TestWithParam<DateRow> {};

TEST_P(WardrobeDates, IsUnlocked) {
    const DateRow& row = GetParam();
    EXPECT_EQ(Wardrobe::isUnlocked(QString::fromUtf8(row.name), row.now, row.birthday), row.unlocked)
        << row.name << " on " << row.now.toString().toStdString();
}

// Both ends of each season count as unlocked: 15 October to 1 November, 1 to 26 December, and 21
// June to 31 August. The rows at hour 0 and hour 23 show that the first and last days count in
// full. A season's own name follows the same dates as its items.
INSTANTIATE_TEST_SUITE_P(
    SeasonEdges, WardrobeDates,
    ::testing::Values(DateRow{"witch", on(2026, 10, 14), {}, false}, DateRow{"witch", on(2026, 10, 15, 0), {}, true},
                      DateRow{"pumpkin", on(2026, 11, 1, 23), {}, true}, DateRow{"witch", on(2026, 11, 2), {}, false},
                      DateRow{"halloween", on(2026, 10, 31), {}, true}, DateRow{"halloween", on(2026, 3, 1), {}, false},
                      DateRow{"santa", on(2026, 11, 30), {}, false}, DateRow{"santa", on(2026, 12, 1), {}, true},
                      DateRow{"christmasJumper", on(2026, 12, 26), {}, true},
                      DateRow{"christmas", on(2026, 12, 27), {}, false},
                      DateRow{"summerTee", on(2026, 6, 20), {}, false}, DateRow{"summerTee", on(2026, 6, 21), {}, true},
                      DateRow{"sunHat", on(2026, 8, 31), {}, true}, DateRow{"summer", on(2026, 9, 1), {}, false}));

// The window is the birthday with one day on either side: for 10 May it is open on the 9th, 10th
// and 11th and shut on the 8th and 12th. The birth year does not matter, but the neighbouring
// years do: on 31 December 2026 the birthday of 1 January that counts is the one in 2027. Without
// a birthday, the crown stays locked.
INSTANTIATE_TEST_SUITE_P(Birthdays, WardrobeDates,
                         ::testing::Values(DateRow{"crown", on(2026, 5, 10), {}, false},
                                           DateRow{"birthday", on(2026, 5, 10), {}, false},
                                           DateRow{"crown", on(2026, 5, 8), birthday(1990, 5, 10), false},
                                           DateRow{"crown", on(2026, 5, 9), birthday(1990, 5, 10), true},
                                           DateRow{"crown", on(2026, 5, 10), birthday(1990, 5, 10), true},
                                           DateRow{"birthday", on(2026, 5, 11, 23), birthday(1990, 5, 10), true},
                                           DateRow{"crown", on(2026, 5, 12, 0), birthday(1990, 5, 10), false},
                                           // Across New Year, both ways.
                                           DateRow{"crown", on(2026, 12, 31), birthday(2000, 1, 1), true},
                                           DateRow{"crown", on(2027, 1, 1), birthday(2000, 12, 31), true},
                                           DateRow{"crown", on(2027, 1, 2), birthday(2000, 12, 31), false},
                                           // 29 February in a common year falls on 28 February.
                                           DateRow{"crown", on(2026, 2, 26), birthday(2000, 2, 29), false},
                                           DateRow{"crown", on(2026, 2, 27), birthday(2000, 2, 29), true},
                                           DateRow{"crown", on(2026, 2, 28), birthday(2000, 2, 29), true},
                                           DateRow{"crown", on(2026, 3, 1), birthday(2000, 2, 29), true},
                                           DateRow{"crown", on(2026, 3, 2), birthday(2000, 2, 29), false},
                                           // ...and on 29 February in a leap year.
                                           DateRow{"crown", on(2028, 2, 27), birthday(2000, 2, 29), false},
                                           DateRow{"crown", on(2028, 2, 28), birthday(2000, 2, 29), true},
                                           DateRow{"crown", on(2028, 2, 29), birthday(2000, 2, 29), true},
                                           DateRow{"crown", on(2028, 3, 1), birthday(2000, 2, 29), true},
                                           DateRow{"crown", on(2028, 3, 2), birthday(2000, 2, 29), false},
                                           // 2100 is no leap year (divisible by 100), 2000 was (by 400).
                                           DateRow{"crown", on(2100, 3, 1), birthday(2000, 2, 29), true},
                                           DateRow{"crown", on(2100, 2, 26), birthday(2000, 2, 29), false},
                                           // A stored date that exists in no year is no birthday; it must not
                                           // roll over into May.
                                           DateRow{"crown", on(2026, 5, 1), birthday(2000, 4, 31), false},
                                           DateRow{"crown", on(2026, 4, 30), birthday(2000, 4, 31), false}));

// Items with no season are unlocked on an ordinary March day, and so is "none". Unknown names are
// locked, even in season, and so are names in the wrong case: "Santa" fails on 10 December
// although "santa" would pass.
INSTANTIATE_TEST_SUITE_P(
    Names, WardrobeDates,
    ::testing::Values(DateRow{"wand", on(2026, 3, 1), {}, true}, DateRow{"scarf", on(2026, 7, 1), {}, true},
                      DateRow{"balloon", on(2026, 3, 1), {}, true}, DateRow{"party", on(2026, 3, 1), {}, true},
                      DateRow{"school", on(2026, 3, 1), {}, true}, DateRow{"raincoat", on(2026, 3, 1), {}, true},
                      DateRow{"none", on(2026, 3, 1), {}, true}, DateRow{"chefJacket", on(2026, 3, 1), {}, true},
                      DateRow{"cape", on(2026, 10, 20), {}, false}, DateRow{"", on(2026, 3, 1), {}, false},
                      DateRow{"Santa", on(2026, 12, 10), {}, false}, DateRow{"Wand", on(2026, 3, 1), {}, false},
                      DateRow{"classic", on(2026, 3, 1), {}, false}));

TEST(Wardrobe, SanitizeReplacesEachLockedPartByItsDefault) {
    const Outfit halloween = Wardrobe::seasonalLook(MascotSeason::halloween);
    // The wand has no season, so it stays in March while the witch's hat and the pumpkin costume
    // go back to their defaults.
    EXPECT_EQ(Wardrobe::sanitize(halloween, on(2026, 3, 1), {}),
              Outfit(MascotHat::none, MascotTop::tshirt, MascotAccessory::wand));
    EXPECT_EQ(Wardrobe::sanitize(halloween, on(2026, 10, 31), {}), halloween);

    const Outfit birthdayLook = Wardrobe::seasonalLook(MascotSeason::birthday);
    // 4 July is the day before the birthday, which is already inside the window.
    EXPECT_EQ(Wardrobe::sanitize(birthdayLook, on(2026, 7, 4), birthday(1990, 7, 5)), birthdayLook);
    // With no birthday set, the crown is the one part that is locked; the party top and the
    // balloon are free all year.
    EXPECT_EQ(Wardrobe::sanitize(birthdayLook, on(2026, 7, 4), {}),
              Outfit(MascotHat::none, MascotTop::party, MascotAccessory::balloon));

    // Parts from different seasons are judged one by one: in July the santa hat goes and the
    // summer tee stays.
    const Outfit mixed(MascotHat::santa, MascotTop::summerTee, MascotAccessory::scarf);
    EXPECT_EQ(Wardrobe::sanitize(mixed, on(2026, 7, 1), {}),
              Outfit(MascotHat::none, MascotTop::summerTee, MascotAccessory::scarf));
}

TEST(Wardrobe, OutfitUnlockedOnlyWhenEveryPartIs) {
    const Outfit christmas = Wardrobe::seasonalLook(MascotSeason::christmas);
    EXPECT_TRUE(Wardrobe::isOutfitUnlocked(christmas, on(2026, 12, 24), {}));
    // One day past the season, so the look as a whole is refused.
    EXPECT_FALSE(Wardrobe::isOutfitUnlocked(christmas, on(2026, 12, 27), {}));
    // Uses a date outside the seasons and no birthday, so a preset that contained a seasonal item
    // would fail here.
    for (const NamedLook& preset : Wardrobe::presets()) {
        EXPECT_TRUE(Wardrobe::isUnlocked(QString::fromUtf8(preset.name), on(2026, 3, 1), {})) << preset.name;
        EXPECT_TRUE(Wardrobe::isOutfitUnlocked(preset.look, on(2026, 3, 1), {})) << preset.name;
    }
    // Reads by position, so reordering the presets breaks this check.
    EXPECT_EQ(Wardrobe::presets()[3].look, Outfit(MascotHat::cap, MascotTop::school, MascotAccessory::stickyPad));
}

TEST(SettingsLook, DrawsTheStoredChoiceCleanedForToday) {
    BuddySettings::Fields fields;
    fields.character = BuddyCharacter::girl;
    // "cape" names no accessory, so that part reads as none on whatever date; the last argument is
    // the preset, which the model ignores.
    fields.outfit = BuddyOutfit(QStringLiteral("santa"), QStringLiteral("christmasJumper"), QStringLiteral("cape"),
                                QStringLiteral("classic"));
    fields.birthday = birthday(1990, 5, 10);
    const BuddySettings settings(fields);

    EXPECT_EQ(characterFor(settings), MascotCharacter::girl);
    EXPECT_EQ(outfitFor(settings, on(2026, 12, 20)),
              Outfit(MascotHat::santa, MascotTop::christmasJumper, MascotAccessory::none));
    // The birthday unlocks the crown, not Christmas items, so the hat and the jumper both fall
    // back and the default look is left.
    EXPECT_EQ(outfitFor(settings, on(2026, 5, 10)), Outfit{});

    // Replaces the outfit alone; the birthday of 10 May stays in the fields, and 11 May is the
    // last day of its window.
    fields.outfit = BuddyOutfit(QStringLiteral("crown"), QStringLiteral("party"), QStringLiteral("balloon"), {});
    EXPECT_EQ(outfitFor(BuddySettings(fields), on(2026, 5, 11)), Wardrobe::seasonalLook(MascotSeason::birthday));
    // Default settings give the boy.
    EXPECT_EQ(characterFor(BuddySettings{}), MascotCharacter::boy);
}

}  // namespace
}  // namespace zivo::buddy
