/*
 * Checks the buddy screen's texts, slider steps and birthday days against fixed values, with most
 * weight on the edges: blank names, values past either end, NaN and infinity, and dates outside
 * the picker. The functions are called directly, without a window, and today's date is passed in,
 * so results do not depend on the clock.
 */
#include "app/my_buddy/buddy_screen_wording.h"

#include <gtest/gtest.h>

#include <limits>

namespace zivo::my_buddy {
namespace {

using namespace std::chrono;

TEST(BuddyScreenWording, WearingNamesEveryPieceByItsLabel) {
    EXPECT_EQ(
        wearingLine(buddy::Outfit(buddy::MascotHat::witch, buddy::MascotTop::pumpkin, buddy::MascotAccessory::wand)),
        "Wearing: Witch hat, Pumpkin costume, Magic wand");
    EXPECT_EQ(wearingLine(buddy::Outfit()), "Wearing: No hat, T-shirt, Nothing");
}

TEST(BuddyScreenWording, ANameIsSavedTrimmedAndOnlyWhenItChanges) {
    EXPECT_EQ(nameToSave("  Pip  ", "Zivo"), "Pip");
    EXPECT_EQ(nameToSave(" \t ", "Zivo"), std::nullopt);
    // Equal only after trimming, so there is nothing to save.
    EXPECT_EQ(nameToSave("Zivo ", "Zivo"), std::nullopt);
}

TEST(BuddyScreenWording, SlidersShowTheirValuesAndClampTheStoredOnes) {
    EXPECT_EQ(runSpeedLabel(1.25), "1.25x");
    EXPECT_EQ(runSpeedSpoken(0.5), "0.50 times");
    EXPECT_EQ(mischiefTitle(200), "Mischief every 120 seconds");
    EXPECT_EQ(mischiefTitle(1), "Mischief every 5 seconds");
    EXPECT_EQ(mischiefLabel(45), "45 s");
    EXPECT_EQ(volumeLabel(0.7), "70%");
    EXPECT_EQ(volumeLabel(std::numeric_limits<double>::quiet_NaN()), "0%");
}

TEST(BuddyScreenWording, SliderStepsMapToStoredValuesBothWays) {
    struct Case {
        int step;
        double speed;
        int mischief;
        double volume;
    };
    // The steps are shared by all three sliders, so they stop at 6, the last run speed step. Step
    // 3 means 0.5 + 0.75 = 1.25, 5 + 15 = 20 seconds and a volume of 0.3.
    for (const Case c : {Case{0, 0.5, 5, 0.0}, Case{3, 1.25, 20, 0.3}, Case{6, 2.0, 35, 0.6}}) {
        EXPECT_DOUBLE_EQ(slider::runSpeedAt(c.step), c.speed);
        EXPECT_EQ(slider::runSpeedStep(c.speed), c.step);
        EXPECT_EQ(slider::mischiefAt(c.step), c.mischief);
        EXPECT_EQ(slider::mischiefStep(c.mischief), c.step);
        // Tenths are not exact in binary and 0.1 * 3 is not quite 0.3, so a small tolerance is
        // allowed.
        EXPECT_NEAR(slider::volumeAt(c.step), c.volume, 1e-9);
        EXPECT_EQ(slider::volumeStep(c.volume), c.step);
    }
    // The mischief slider's far end lies beyond the shared cases: 5 + 5 * 23 = 120.
    EXPECT_EQ(slider::mischiefAt(slider::kMischiefSteps), 120);
    EXPECT_EQ(slider::mischiefStep(200), slider::kMischiefSteps);
    EXPECT_EQ(slider::runSpeedStep(9.0), slider::kRunSpeedSteps);
    // Infinity goes to the start, while the finite 9.0 above goes to the far end.
    EXPECT_EQ(slider::volumeStep(std::numeric_limits<double>::infinity()), 0);
}

TEST(BuddyScreenWording, TheBirthdayPickerStaysBetween1900AndToday) {
    const QDate today(2026, 12, 16);
    struct Case {
        std::optional<year_month_day> stored;
        QDate initial;
    };
    // In order: no birthday gives the first of December, 2026 - 30 = 1996; a leap day is kept as
    // stored; a day too late or too early moves to the nearest bound.
    const Case cases[] = {
        {std::nullopt, QDate(1996, 12, 1)},
        {2000y / February / 29d, QDate(2000, 2, 29)},
        {2030y / January / 5d, today},  // after today: an edited document
        {1850y / March / 1d, QDate(1900, 1, 1)},
    };
    for (const Case& c : cases) {
        const BirthdayPickerDays days = birthdayPickerDays(c.stored, today);
        EXPECT_EQ(days.first, QDate(1900, 1, 1));
        EXPECT_EQ(days.last, today);
        EXPECT_EQ(days.initial, c.initial);
    }
}

}  // namespace
}  // namespace zivo::my_buddy
