/*
 * Fixes the wardrobe catalogue and the rules by which its pieces and looks lock. The first test
 * covers the order, titles and lookup of the looks. The next two run the lock functions over
 * chosen dates and birthdays, where an empty result means free to wear and a text tells why not.
 * The last joins such a text to a chip's label.
 */
#include "app/my_buddy/wardrobe_looks.h"

#include <gtest/gtest.h>

namespace zivo::my_buddy {
namespace {

using namespace std::chrono;

LocalDateTime on(int y, int m, int d) {
    return LocalDateTime::fromDate(local_days{year{y} / m / d}, hours{12});
}

TEST(WardrobeLooks, TwelveLooksInTheirOrderWithTheirTitles) {
    QStringList keys, titles;
    for (const WardrobeLook& look : wardrobeLooks()) {
        keys << look.key;
        titles << look.title;
    }
    EXPECT_EQ(keys.join(','),
              "classic,superhero,pyjamas,raincoat,school,chef,football,party,halloween,christmas,"
              "summer,birthday");
    EXPECT_EQ(titles.join(','),
              "Classic,Superhero,Pyjamas,Rainy day,School,Chef,Football,Party,Halloween,Christmas,"
              "Summer,Birthday");
    EXPECT_EQ(wardrobeLook("birthday")->outfit,
              buddy::Outfit(buddy::MascotHat::crown, buddy::MascotTop::party, buddy::MascotAccessory::balloon));
    EXPECT_EQ(wardrobeLook("classic")->outfit, buddy::Outfit());
    // Lookup by key is case-sensitive, while a key without a look still gets a title, here its own
    // name with a capital first letter.
    EXPECT_FALSE(wardrobeLook("Classic"));
    EXPECT_EQ(lookTitle("disco"), "Disco");
}

// One row of the table: a piece, the moment, the stored birthday if any, and the expected lock
// text, with nullopt for unlocked.
struct LockCase {
    const char* name;
    LocalDateTime now;
    std::optional<year_month_day> birthday;
    std::optional<QString> lock;
};

// Each season's first and last day with the days just outside them.
TEST(WardrobeLooks, PiecesLockOutsideTheirSeasonWithItsText) {
    const auto halloween = QStringLiteral("Unlocks at Halloween");
    const auto christmas = QStringLiteral("Unlocks at Christmas");
    const auto summer = QStringLiteral("Unlocks in summer");
    const auto birthday = QStringLiteral("Unlocks on your birthday");
    const auto noBirthday = QStringLiteral("Add your birthday on My Buddy to unlock");
    const year_month_day may10 = 1990y / May / 10d;
    // Both end days belong to a season: Halloween runs 15 October to 1 November, Christmas 1 to 26
    // December, summer 21 June to 31 August. The crown is free from the day before the birthday to
    // the day after, so 9 to 11 May for 10 May, and a birthday on 31 December still counts on 1
    // January. Without a birthday the crown asks for one, and an unknown piece such as tophat is
    // locked.
    const LockCase cases[] = {
        {"witch", on(2026, 10, 14), {}, halloween},
        {"witch", on(2026, 10, 15), {}, std::nullopt},
        {"pumpkin", on(2026, 11, 1), {}, std::nullopt},
        {"pumpkin", on(2026, 11, 2), {}, halloween},
        {"santa", on(2026, 11, 30), {}, christmas},
        {"christmasJumper", on(2026, 12, 1), {}, std::nullopt},
        {"santa", on(2026, 12, 26), {}, std::nullopt},
        {"santa", on(2026, 12, 27), {}, christmas},
        {"sunHat", on(2026, 6, 20), {}, summer},
        {"summerTee", on(2026, 6, 21), {}, std::nullopt},
        {"sunHat", on(2026, 8, 31), {}, std::nullopt},
        {"sunHat", on(2026, 9, 1), {}, summer},
        {"crown", on(2026, 5, 10), {}, noBirthday},
        {"crown", on(2026, 5, 8), may10, birthday},
        {"crown", on(2026, 5, 9), may10, std::nullopt},
        {"crown", on(2026, 5, 11), may10, std::nullopt},
        {"crown", on(2026, 5, 12), may10, birthday},
        {"crown", on(2027, 1, 1), 1990y / December / 31d, std::nullopt},
        {"cap", on(2026, 1, 1), {}, std::nullopt},
        {"none", on(2026, 1, 1), {}, std::nullopt},
        {"tophat", on(2026, 1, 1), {}, QStringLiteral("Locked")},
    };
    // The piece and date go into the message because every row would fail at this same line.
    for (const LockCase& c : cases)
        EXPECT_EQ(lockFor(c.name, c.now, c.birthday), c.lock) << c.name << " on " << c.now.toString().toStdString();
}

TEST(WardrobeLooks, ALookLocksOnlyBySeason) {
    EXPECT_EQ(lockForLook(*wardrobeLook("halloween"), on(2026, 10, 14), {}), "Unlocks at Halloween");
    EXPECT_EQ(lockForLook(*wardrobeLook("halloween"), on(2026, 10, 15), {}), std::nullopt);
    EXPECT_EQ(lockForLook(*wardrobeLook("birthday"), on(2026, 3, 1), {}), "Add your birthday on My Buddy to unlock");
    // 2026 has no 29 February, yet a birthday on that day unlocks the look on the 28th.
    EXPECT_EQ(lockForLook(*wardrobeLook("birthday"), on(2026, 2, 28), 2000y / February / 29d), std::nullopt);
    // The party look wears the birthday's top and balloon but never locks.
    EXPECT_EQ(lockForLook(*wardrobeLook("party"), on(2026, 3, 1), {}), std::nullopt);
}

TEST(WardrobeLooks, AChipAddsTheLockTextToTheLabel) {
    EXPECT_EQ(chipText("Witch hat", QStringLiteral("Unlocks at Halloween")), "Witch hat · Unlocks at Halloween");
    EXPECT_EQ(chipText("Cap", std::nullopt), "Cap");
}

}  // namespace
}  // namespace zivo::my_buddy
