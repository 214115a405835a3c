/*
 * Pins down how the native channel's payloads are written to maps and read back, and what each
 * reader makes of input that is incomplete or of the wrong kind. Round trips go through
 * expectRoundTrip, which feeds a payload's toMap() to its own fromValue() and compares the two.
 * The other tests build their maps by hand, so they also fix the key names and value kinds, which
 * a round trip would not notice changing on both sides at once. BuddyPanel reads as nullopt when
 * its input is unusable; the other payloads fall back to default values.
 */
#include "channels/native_payloads.h"
#include "channels/tests/payload_checks.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zivo::channels::native {
using zivo::channels::testing::expectRoundTrip;
using zivo::engine::EncodableList;
using zivo::engine::EncodableMap;
using zivo::engine::EncodableValue;

namespace {

// Fixes the zone to UTC, so the expected value does not depend on the machine's time zone.
// at(1000) is one second after the epoch and matches a `due` of 1000 in a hand-built map.
QDateTime at(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

}  // namespace

TEST(NativePayloads, EveryPayloadReadsBackWhatItWrote) {
    expectRoundTrip(BuddyHitRect{QRectF(1, 2, 3.5, 4)});
    // No rectangle has to come back as no rectangle, not as an empty QRectF.
    expectRoundTrip(BuddyHitRect{std::nullopt});
    expectRoundTrip(PopupHitRects{{QRectF(1, 2, 3, 4), QRectF(-5.5, 6, 7, 8)}});
    expectRoundTrip(PopupHitRects{});
    expectRoundTrip(ReminderPopup{"r1", "Tea", "Time for tea", Anchor::left});
    expectRoundTrip(ReminderPopup{"r2", "Walk", "", Anchor::right});
    expectRoundTrip(MenuReminders{{{"42", "Tea", at(1000)}, {"c", "Walk", std::nullopt}}});
    expectRoundTrip(ContextMenu{{"Back to the strip", ""}});
    expectRoundTrip(UnsavedChanges{3, "Your disk is full."});
    // The last member is an optional Boolean: false has to come back as false and not as nullopt,
    // which the next line covers.
    expectRoundTrip(MenuActionMessage{"toggleBuddy", std::nullopt, false});
    expectRoundTrip(MenuActionMessage{"openReminder", QStringLiteral("r1"), std::nullopt});
    expectRoundTrip(OpenReminderMessage{"r1", "notification"});
    expectRoundTrip(PopupActionMessage{"r1", "snooze", 10});
    expectRoundTrip(PopupActionMessage{"r1", "done", std::nullopt});
    expectRoundTrip(OverlayActionMessage{"r1", "overlay", "dismiss"});
    const BuddyPanel panel{7, QRectF(1, 2, 3, 4)};
    EXPECT_EQ(BuddyPanel::fromValue(panel.toMap()), panel);
    // The map written for no panel must read as nullopt, not as a panel with a zero id.
    EXPECT_EQ(BuddyPanel::fromValue(buddyPanelMap(std::nullopt)), std::nullopt);
}

TEST(NativePayloads, AnythingButAMapReadsAsTheDefaults) {
    for (const EncodableValue& arguments :
         {EncodableValue(), EncodableValue("text"), EncodableValue(EncodableList{1, 2}), EncodableValue(3)}) {
        EXPECT_EQ(BuddyHitRect::fromValue(arguments), BuddyHitRect{});
        EXPECT_EQ(PopupHitRects::fromValue(arguments), PopupHitRects{});
        EXPECT_EQ(ReminderPopup::fromValue(arguments), ReminderPopup{});
        // The exception among these readers: a panel has no default form, so a caller has to test
        // the result before using it.
        EXPECT_EQ(BuddyPanel::fromValue(arguments), std::nullopt);
        EXPECT_EQ(MenuReminders::fromValue(arguments), MenuReminders{});
        EXPECT_EQ(ContextMenu::fromValue(arguments), ContextMenu{});
        EXPECT_EQ(UnsavedChanges::fromValue(arguments), UnsavedChanges{});
        EXPECT_EQ(MenuActionMessage::fromValue(arguments), MenuActionMessage{});
        EXPECT_EQ(OpenReminderMessage::fromValue(arguments), OpenReminderMessage{});
        EXPECT_EQ(PopupActionMessage::fromValue(arguments), PopupActionMessage{});
        EXPECT_EQ(OverlayActionMessage::fromValue(arguments), OverlayActionMessage{});
    }
}

// One bad field costs the whole rectangle; no zero is filled in for it. 32-bit and 64-bit integers
// and reals may be mixed, but the text "4" is not parsed as a number and true does not count as 1.
TEST(NativePayloads, ARectangleNeedsFourNumbersOfAnyKind) {
    const struct {
        const char* name;
        EncodableMap map;
        std::optional<QRectF> expected;
    } cases[] = {
        {"mixed number kinds",
         {{"x", std::int32_t{1}}, {"y", std::int64_t{2}}, {"w", 3.5}, {"h", 4}},
         QRectF(1, 2, 3.5, 4)},
        {"text height", {{"x", 1}, {"y", 2}, {"w", 3.5}, {"h", "4"}}, std::nullopt},
        {"Boolean width", {{"x", 1}, {"y", 2}, {"w", true}, {"h", 4}}, std::nullopt},
        {"missing height", {{"x", 1}, {"y", 2}, {"w", 3}}, std::nullopt},
    };
    for (const auto& c : cases) {
        // The rows share one expectation, so the trace is what tells which row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuddyHitRect::fromValue(c.map).rect, c.expected);
    }
}

// Bad entries are dropped one by one and do not end the reading: of four entries, the text and the
// map with only an `x` go, and the fourth entry becomes the second rectangle.
TEST(NativePayloads, PopupHitRectsKeepOnlyCompleteRectanglesInTheirOrder) {
    const EncodableMap map{
        {"rects", EncodableList{EncodableMap{{"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}}, "junk", EncodableMap{{"x", 1}},
                                EncodableMap{{"x", 5.5}, {"y", 6}, {"w", 7}, {"h", 8}}}}};
    EXPECT_EQ(PopupHitRects::fromValue(map).rects, (std::vector<QRectF>{QRectF(1, 2, 3, 4), QRectF(5.5, 6, 7, 8)}));
    EXPECT_TRUE(PopupHitRects::fromValue(EncodableMap{{"rects", "none"}}).rects.empty());
}

// The id may be a real as long as it is whole, so 7.0 passes and 1.5 does not. It also has to fit
// an unsigned 32-bit number: 4294967295 is accepted, while -1 and 1 << 33 (8589934592) are refused
// rather than wrapped.
TEST(NativePayloads, BuddyPanelNeedsAWholeDisplayIdAndARectangle) {
    const struct {
        const char* name;
        EncodableValue id;
        bool complete;
        bool valid;
    } cases[] = {
        {"integer", 7, true, true},
        {"whole real", 7.0, true, true},
        {"largest display", static_cast<double>(std::numeric_limits<std::uint32_t>::max()), true, true},
        {"negative", -1, true, false},
        {"fraction", 1.5, true, false},
        {"too large", std::int64_t{1} << 33, true, false},
        {"text", "7", true, false},
        {"rectangle incomplete", 7, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EncodableMap map{{"displayId", c.id}, {"x", 1}, {"y", 2}, {"w", 3}};
        // Left out for the last row, which then has a good id but only three of the four numbers
        // and must still be refused.
        if (c.complete) map.set(QStringLiteral("h"), 4);
        EXPECT_EQ(BuddyPanel::fromValue(map).has_value(), c.valid);
    }
    // The table only asks whether a panel was read; this checks that the id and the rectangle land
    // in the right members.
    EXPECT_EQ(BuddyPanel::fromValue(EncodableMap{{"displayId", 7}, {"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}}),
              (BuddyPanel{7, QRectF(1, 2, 3, 4)}));
}

// The match is case-sensitive and the right side is the fallback for everything else tried here:
// "LEFT", a number and a missing key.
TEST(NativePayloads, OnlyTheExactLeftAnchorsOnTheLeft) {
    const struct {
        EncodableValue anchor;
        Anchor expected;
    } cases[] = {{"left", Anchor::left}, {"LEFT", Anchor::right}, {"right", Anchor::right}, {1, Anchor::right}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReminderPopup::fromValue(EncodableMap{{"anchor", c.anchor}}).anchor, c.expected);
    }
    EXPECT_EQ(ReminderPopup::fromValue(EncodableMap{}).anchor, Anchor::right);
}

// Seven entries go in and two come out. An id may be a number and becomes its text, 42 to "42",
// but a title must already be a text, so the entry titled 5 is dropped. A missing title, a missing
// id, an id that is a list and an entry that is no map drop theirs as well.
TEST(NativePayloads, MenuRemindersTakeTheIdsTextAndDropUntitledEntries) {
    const EncodableMap map{{"reminders", EncodableList{EncodableMap{{"id", 42}, {"title", "Tea"}, {"due", 1000}},
                                                       EncodableMap{{"id", "a"}, {"title", 5}},
                                                       EncodableMap{{"id", "b"}}, EncodableMap{{"title", "no id"}},
                                                       EncodableMap{{"id", EncodableList{}}, {"title", "x"}},
                                                       "not a map", EncodableMap{{"id", "c"}, {"title", "Walk"}}}}};
    // The second entry has no `due` and is kept, because only the id and the title are required.
    EXPECT_EQ(MenuReminders::fromValue(map).reminders,
              (std::vector<MenuReminder>{{"42", "Tea", at(1000)}, {"c", "Walk", {}}}));
}

// An unusable due time costs the reminder its time, not its place in the menu. 1e300 is finite but
// far beyond a 64-bit count of milliseconds, so a check for infinity and NaN alone would not be
// enough.
TEST(NativePayloads, AMenuReminderDueThatNoDateCanHoldHasNoDueTime) {
    for (const EncodableValue& due : {EncodableValue("soon"), EncodableValue(std::numeric_limits<double>::infinity()),
                                      EncodableValue(std::nan("")), EncodableValue(1e300)}) {
        const auto read = MenuReminders::fromValue(
            EncodableMap{{"reminders", EncodableList{EncodableMap{{"id", "a"}, {"title", "Tea"}, {"due", due}}}}});
        // Stops the test here if the entry was dropped, since front() on an empty vector is
        // undefined.
        ASSERT_EQ(read.reminders.size(), 1u);
        EXPECT_FALSE(read.reminders.front().due);
    }
}

// An item that is no text turns into an empty one instead of being dropped, so "Quit" stays at
// index 2. The lists of rectangles and reminders do the opposite and close the gap.
TEST(NativePayloads, MenuItemsKeepTheirPlaces) {
    EXPECT_EQ(ContextMenu::fromValue(EncodableMap{{"items", EncodableList{"Open", 3, "Quit"}}}).items,
              (std::vector<QString>{"Open", "", "Quit"}));
}

TEST(NativePayloads, EventTextsAreReadInTheirTextForms) {
    // The number 3 is taken as the text "3", an empty reminder id counts as no id, and 1 is not
    // accepted as a Boolean, which leaves `visible` unset.
    const auto menu = MenuActionMessage::fromValue(EncodableMap{{"action", 3}, {"reminderId", ""}, {"visible", 1}});
    EXPECT_EQ(menu, (MenuActionMessage{"3", std::nullopt, std::nullopt}));
    // A real keeps its decimal part, so 2.0 becomes "2.0" and would not match an id written as
    // "2".
    EXPECT_EQ(OpenReminderMessage::fromValue(EncodableMap{{"reminderId", 2.0}, {"source", true}}),
              (OpenReminderMessage{"2.0", "true"}));
    // A map has no text form and reads as an empty text, the same as the missing `source`.
    EXPECT_EQ(
        OverlayActionMessage::fromValue(EncodableMap{{"reminderId", std::int64_t{9}}, {"action", EncodableMap{}}}),
        (OverlayActionMessage{"9", "", ""}));
}

// Unlike a display id, minutes given as a real are refused even when whole. 1 << 40 does not fit
// an int and reads as missing; cut to its low 32 bits it would have become 0 minutes.
TEST(NativePayloads, PopupMinutesCountOnlyAsAnIntegerThatFits) {
    const struct {
        const char* name;
        EncodableValue minutes;
        std::optional<int> expected;
    } cases[] = {
        {"integer", 10, 10},          {"64-bit integer", std::int64_t{15}, 15},           {"real", 10.0, std::nullopt},
        {"text", "10", std::nullopt}, {"too large", std::int64_t{1} << 40, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PopupActionMessage::fromValue(EncodableMap{{"reminderId", "r"}, {"minutes", c.minutes}}).minutes,
                  c.expected);
    }
}

}  // namespace zivo::channels::native
