/*
 * Checks how an outfit being edited in the wardrobe relates to the named looks, at fixed dates so
 * that the seasons cannot shift the results. Each test starts a WardrobeChoice from stored
 * settings and a time, may change it, then reads back the outfit, the preset name or what would be
 * stored. A look counts as selected when both the preset name and the outfit match it, and there
 * is a case for each half failing alone.
 */
#include "app/my_buddy/wardrobe_choice.h"

#include <gtest/gtest.h>

namespace zivo::my_buddy {
namespace {

using namespace std::chrono;
using buddy::MascotAccessory;
using buddy::MascotHat;
using buddy::MascotTop;

LocalDateTime at(int y, int m, int d) {
    return LocalDateTime::fromDate(local_days{year{y} / m / d}, hours{9});
}

BuddySettings wearing(BuddyOutfit outfit, std::optional<year_month_day> birthday = {}) {
    BuddySettings::Fields f;
    f.outfit = std::move(outfit);
    f.birthday = birthday;
    return BuddySettings(f);
}

TEST(WardrobeChoice, ChangingOnePieceLeavesTheLookForGood) {
    const LocalDateTime now = at(2026, 3, 1);
    WardrobeChoice choice = WardrobeChoice::start(BuddySettings(), now);
    const WardrobeLook chef = *wardrobeLook("chef");
    choice.chooseLook(chef);
    EXPECT_TRUE(choice.selects(chef));
    choice.setHat(MascotHat::party);
    EXPECT_EQ(choice.preset(), "custom");
    EXPECT_FALSE(choice.selects(chef));
    // The look's own hat again: the outfit matches, but it stays custom.
    choice.setHat(MascotHat::chef);
    EXPECT_EQ(choice.outfit(), chef.outfit);
    EXPECT_FALSE(choice.selects(chef));
    EXPECT_EQ(choice.stored(), BuddyOutfit("chef", "chefJacket", "none", "custom"));
}

// In March the witch hat and pumpkin top become none and tshirt while the wand stays. The preset
// is still stored as halloween, but the look is not selected because the outfit differs. On 31
// October it is selected.
TEST(WardrobeChoice, StartsFromTheStoredOutfitWithLockedPiecesReplaced) {
    const BuddySettings stored = wearing(BuddyOutfit("witch", "pumpkin", "wand", "halloween"));
    const WardrobeChoice inMarch = WardrobeChoice::start(stored, at(2026, 3, 1));
    EXPECT_EQ(inMarch.outfit(), buddy::Outfit(MascotHat::none, MascotTop::tshirt, MascotAccessory::wand));
    EXPECT_EQ(inMarch.stored(), BuddyOutfit("none", "tshirt", "wand", "halloween"));
    EXPECT_FALSE(inMarch.selects(*wardrobeLook("halloween")));
    EXPECT_TRUE(WardrobeChoice::start(stored, at(2026, 10, 31)).selects(*wardrobeLook("halloween")));
}

TEST(WardrobeChoice, UnknownStoredNamesOpenAsTheDefaults) {
    const WardrobeChoice choice =
        WardrobeChoice::start(wearing(BuddyOutfit("tophat", "kilt", "cane", "gala")), at(2026, 3, 1));
    EXPECT_EQ(choice.outfit(), buddy::Outfit());
    // The outfit now equals classic's, yet classic is not selected, because the unknown preset
    // gala is kept as it was stored.
    EXPECT_EQ(choice.preset(), "gala");
    EXPECT_FALSE(choice.selects(*wardrobeLook("classic")));
}

}  // namespace
}  // namespace zivo::my_buddy
