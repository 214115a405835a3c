/*
 * Pins the arithmetic that turns a list of room pills into an estimated width, and the choice of
 * display mode that rests on it. A fixed text measure replaces real fonts, so the expected widths
 * are exact sums. roomPills builds the list from badge counts, estimatedWidth adds it up for one
 * mode, and modeFor holds the estimates against the available width, ending at scroll when none
 * fits. The Rooms tests leave widths aside and check which pills carry a count and which room is
 * shown for an unknown id.
 */
#include "app/home/room_pill.h"
#include "app/home/rooms.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zivo::home {
namespace {

// Every character 6 points wide, bold or not, at any size.
double fixedWidth(const QString& text, double, bool) {
    // QString::size counts UTF-16 units, so "Home" and "1234" both measure 24.
    return 6.0 * double(text.size());
}

// The two counts fall on either side of the badge's minimum width: 3 measures 6 + 9 = 15 and is
// raised to 16, while 12 measures 12 + 9 = 21 and stands.
std::vector<RoomPill> tenPills() {
    RoomBadges badges;
    badges.notes = 3;
    badges.openReminders = 12;
    return roomPills(badges);
}

TEST(RoomPillMode, EstimateAddsGapsPaddingIconsLabelsAndBadges) {
    // Home has no count and Notes has one, so the sums cover a pill without a badge and a pill
    // with one. Two pills have a single gap between them.
    const std::vector<RoomPill> pills = {{QStringLiteral("home"), QStringLiteral("Home"), 0, std::nullopt},
                                         {QStringLiteral("notes"), QStringLiteral("Notes"), 0, 3}};
    // iconsAndLabels: gap 4; home: 20 + 15 + 5 + 24 + 1; notes: 20 + 15 + 5 + 30 + (5 + max(16, 6 + 9)) + 1.
    EXPECT_DOUBLE_EQ(estimatedWidth(RoomPillMode::iconsAndLabels, pills, QStringLiteral("home"), fixedWidth),
                     4 + 65 + 71 + 21);
    // icons: only the selected pill shows its label.
    EXPECT_DOUBLE_EQ(estimatedWidth(RoomPillMode::icons, pills, QStringLiteral("home"), fixedWidth),
                     4 + (16 + 15 + 5 + 24 + 1) + (16 + 15 + 21 + 1));
    // A count wider than the badge's minimum.
    const std::vector<RoomPill> many = {{QStringLiteral("notes"), QStringLiteral("Notes"), 0, 1234}};
    // One pill has no gap, and the empty selection matches no id, so no label is added: 8 + 15 + 5
    // + 33 + 1 = 62.
    EXPECT_DOUBLE_EQ(estimatedWidth(RoomPillMode::tinyIconsOnly, many, QString(), fixedWidth),
                     8 + 15 + 5 + (24 + 9) + 1);
}

TEST(RoomPillMode, EachBoundaryChoosesTheModeWhoseEstimateFits) {
    const auto pills = tenPills();
    const QString selected = QStringLiteral("notes");
    // The last mode has no later one to fall to, so the loop stops before it. Adding to i, rather
    // than subtracting from size(), keeps the unsigned arithmetic from wrapping.
    for (std::size_t i = 0; i + 1 < kRoomPillModes.size(); ++i) {
        const RoomPillMode mode = kRoomPillModes[i];
        const double width = estimatedWidth(mode, pills, selected, fixedWidth);
        // Names the mode in a failure message, since the same checks run once for each pass.
        SCOPED_TRACE(modeName(mode));
        // Exactly the estimate fits; one point less falls to a later mode.
        EXPECT_EQ(modeFor(pills, selected, width, fixedWidth), mode);
        // Only the order is checked, not which mode follows. This relies on the enum's values
        // rising in the order of kRoomPillModes.
        const RoomPillMode below = modeFor(pills, selected, width - 0.5, fixedWidth);
        EXPECT_GT(int(below), int(mode));
    }
    // Below the estimate of tinyIconsOnly no fitted mode is left, so both a slightly smaller width
    // and zero must scroll.
    const double tiny = estimatedWidth(RoomPillMode::tinyIconsOnly, pills, selected, fixedWidth);
    EXPECT_EQ(modeFor(pills, selected, tiny - 1, fixedWidth), RoomPillMode::scroll);
    EXPECT_EQ(modeFor(pills, selected, 0, fixedWidth), RoomPillMode::scroll);
}

TEST(RoomPillMode, AWidthThatIsNotANumberScrolls) {
    // Ordered comparisons with NaN are false, so the result would hang on which way round modeFor
    // compares; this fixes it to scroll.
    EXPECT_EQ(modeFor(tenPills(), QStringLiteral("home"), std::numeric_limits<double>::quiet_NaN(), fixedWidth),
              RoomPillMode::scroll);
    // Infinity is a valid width that every finite estimate fits into, so it must not be caught
    // together with NaN.
    EXPECT_EQ(modeFor(tenPills(), QStringLiteral("home"), std::numeric_limits<double>::infinity(), fixedWidth),
              RoomPillMode::iconsAndLabels);
}

TEST(RoomPillMode, TheSelectedPillsLongerLabelMovesTheBoundary) {
    const auto pills = tenPills();
    // "icons" shows one label: the selected one's. "My Buddy" is longer than "Home".
    const double withHome = estimatedWidth(RoomPillMode::icons, pills, QStringLiteral("home"), fixedWidth);
    const double withBuddy = estimatedWidth(RoomPillMode::icons, pills, QStringLiteral("buddy"), fixedWidth);
    // The pills and counts are the same on both sides, so only the selected label differs: 48 - 24
    // = 24 points.
    EXPECT_DOUBLE_EQ(withBuddy - withHome, 6.0 * (8 - 4));
    EXPECT_EQ(modeFor(pills, QStringLiteral("home"), withHome, fixedWidth), RoomPillMode::icons);
    // The width that just fits "Home" is 24 points short for "My Buddy", so the same window width
    // gives another mode.
    EXPECT_EQ(modeFor(pills, QStringLiteral("buddy"), withHome, fixedWidth), RoomPillMode::iconsOnly);
    // An unknown selection shows no selected label at all.
    EXPECT_LT(estimatedWidth(RoomPillMode::icons, pills, QStringLiteral("attic"), fixedWidth), withHome);
}

TEST(RoomPillMode, CountsChangeTheEstimate) {
    // Even without counts set, notes carries a badge for 0, measured as max(16, 6 + 9) = 16. That
    // is why its growth is 45 - 16 and not 45 plus a gap.
    RoomBadges none;
    RoomBadges lots;
    lots.notes = 100000;
    lots.unreadImportantMail = 2;
    lots.memoryOpen = 4;
    const double small = estimatedWidth(RoomPillMode::iconsOnly, roomPills(none), QString(), fixedWidth);
    const double large = estimatedWidth(RoomPillMode::iconsOnly, roomPills(lots), QString(), fixedWidth);
    // notes: 6 digits (36 + 9 = 45 instead of 16); mail and memory gain a badge of 21 each.
    EXPECT_DOUBLE_EQ(large - small, (45 - 16) + 21 + 21);
}

TEST(Rooms, BadgesFollowTheirRules) {
    RoomBadges badges;
    auto pills = roomPills(badges);
    // Stops the test here on a wrong size, because the checks below index the list up to 9.
    ASSERT_EQ(pills.size(), 10u);
    const QStringList ids = {"home",  "notes",    "reminders", "memory",  "mail",
                             "buddy", "wardrobe", "skills",    "devices", "voice"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pills[i].id, ids[i]);
    // An empty optional is not equal to 0, so this proves that a count is present and that it is
    // zero.
    EXPECT_EQ(pills[1].count, 0);  // notes: always, 0 included
    EXPECT_EQ(pills[2].count, 0);  // reminders: always
    // An optional holding 0 would still convert to true, so this proves that there is no count at
    // all.
    EXPECT_FALSE(pills[3].count);  // memory: only when it reports
    EXPECT_FALSE(pills[4].count);  // mail: none at 0
    EXPECT_FALSE(pills[0].count);
    badges.unreadImportantMail = 1;
    EXPECT_EQ(roomPills(badges)[4].count, 1);
    EXPECT_EQ(pillAccessibleText(roomPills(badges)[4]), QStringLiteral("Mail · 1"));
    EXPECT_EQ(pillAccessibleText(pills[5]), QStringLiteral("My Buddy"));
}

TEST(Rooms, AnUnknownRoomShowsHome) {
    EXPECT_EQ(shownRoom(QStringLiteral("notes")), QStringLiteral("notes"));
    EXPECT_EQ(shownRoom(QStringLiteral("voice")), QStringLiteral("voice"));
    // The match is exact: a capital letter or a trailing space is enough to make an id unknown.
    for (const QString& id :
         {QStringLiteral(""), QStringLiteral("attic"), QStringLiteral("Notes"), QStringLiteral("home ")}) {
        EXPECT_EQ(shownRoom(id), QStringLiteral("home")) << id.toStdString();
    }
}

}  // namespace
}  // namespace zivo::home
