/*
 * Pins the strip's decisions with fixed inputs: when it is bedtime, which line he says, when his
 * hit rectangle is reported, how the runner is set up, and which pose and top offset he gets. Many
 * tests are tables whose rows stand alone. StripLines and HitRectReports remember earlier calls,
 * so in their tests the order of rows and the times passed are part of the case, and moving one
 * changes what the next should answer.
 */
#include "app/delivery/testing/transcript_lines.h"
#include "app/strip/bedtime.h"
#include "app/strip/hit_rect_reports.h"
#include "app/strip/presence_pose.h"
#include "app/strip/presence_top.h"
#include "app/strip/strip_intro_text.h"
#include "app/strip/strip_lines.h"
#include "app/strip/strip_runner_setup.h"

#include <gtest/gtest.h>

#include <limits>

namespace zivo::strip {
namespace {

using delivery::testing::at;

// Starts from default settings and replaces just the three quiet-hours fields, so a bedtime row
// differs from the defaults in nothing else.
BuddySettings quiet(bool on, ClockTime start, ClockTime end) {
    return BuddySettings().copyWith({.quietHoursEnabled = on, .quietStart = start, .quietEnd = end});
}

// Two rules can give bedtime. The late night holds even with quiet hours off: 23:30 and 05:59 are
// in, 22:30 and 06:00 are out. Quiet hours include their start and exclude their end, so lunch
// from 13:00 to 14:00 holds at 13:59 but not at 14:00.
TEST(BedtimeTest, LateNightOrInsideTheQuietHours) {
    struct Case {
        BuddySettings settings;
        const char* now;
        bool bedtime;
    };
    // The start is later than the end, so the range wraps past midnight: 06:30 and 22:00 are
    // inside, 07:00 and 21:59 outside. The 22:00 row passes by quiet hours alone, as 22:30 is not
    // yet late night when they are off.
    const BuddySettings overnight = quiet(true, {22, 0}, {7, 0});
    const BuddySettings lunch = quiet(true, {13, 0}, {14, 0});
    const Case cases[] = {
        {overnight, "2026-06-01T06:30", true},
        {overnight, "2026-06-01T22:00", true},
        {overnight, "2026-06-01T07:00", false},
        {overnight, "2026-06-01T21:59", false},
        {lunch, "2026-06-01T13:59", true},
        {lunch, "2026-06-01T14:00", false},
        {lunch, "2026-06-01T12:59", false},
        {quiet(false, {22, 0}, {7, 0}), "2026-06-01T23:30", true},
        {quiet(false, {22, 0}, {7, 0}), "2026-06-01T05:59", true},
        {quiet(false, {22, 0}, {7, 0}), "2026-06-01T22:30", false},
        {quiet(false, {22, 0}, {7, 0}), "2026-06-01T06:00", false},
        // Equal start and end never give bedtime.
        {quiet(true, {10, 0}, {10, 0}), "2026-06-01T10:00", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isBedtime(c.settings, at(c.now)), c.bedtime) << c.now;
}

// Each quarter of the progress has its line: 0.24 is still the first, 0.25 already the second, and
// 0.99 stays on the fourth, since "All set!" needs at least 1. Progress outside the range takes
// the nearest end (-0.3 the first line, 1.5 the last), and NaN takes the first line.
TEST(StripIntroTextTest, StepLinesByQuarterAndAllSetOnlyWhenFull) {
    const struct {
        double progress;
        const char* line;
    } cases[] = {{0, "Tying my shoelaces…"},
                 {0.24, "Tying my shoelaces…"},
                 {0.25, "Sharpening my pencils…"},
                 {0.5, "Warming up my voice…"},
                 {0.99, "Finding sticky notes…"},
                 {1, "All set!"},
                 {1.5, "All set!"},
                 {-0.3, "Tying my shoelaces…"},
                 {std::numeric_limits<double>::quiet_NaN(), "Tying my shoelaces…"}};
    // The lines hold an ellipsis of several UTF-8 bytes, so they must be decoded with fromUtf8 to
    // compare equal.
    for (const auto& c : cases) EXPECT_EQ(introStep(c.progress), QString::fromUtf8(c.line)) << c.progress;
}

// Blankness is judged without the spaces, but a name that passes keeps them: " Ann " leaves two
// spaces after "Hi" and one before the exclamation mark. A null name and one of spaces both give
// the greeting without a name.
TEST(StripIntroTextTest, TheGreetingUsesTheNameAsStoredUnlessItIsBlank) {
    const auto named = [](Json userName) {
        return *BuddySettings::fromJson(Json{{"name", "Pip"}, {"userName", userName}});
    };
    EXPECT_EQ(introHello(named(nullptr)), QStringLiteral("Hi! I'm Pip, your reminder buddy!"));
    EXPECT_EQ(introHello(named("  ")), QStringLiteral("Hi! I'm Pip, your reminder buddy!"));
    EXPECT_EQ(introHello(named(" Ann ")), QStringLiteral("Hi  Ann ! I'm Pip, your reminder buddy!"));
}

// One StripLines serves the whole table. Bursts of one or two clicks share a list of four lines
// and a place in it, which bursts of three or more do not move: after "Boop!" come five longer
// bursts, then "Hee hee!" is next, and the last row is back at the start. From five clicks on two
// lines take turns: 5 and 7 give one, 6 the other.
TEST(StripLinesTest, ClickBurstsWalkTheFirstListAndLongBurstsAlternate) {
    StripLines lines;
    const std::pair<int, const char*> clicks[] = {
        {1, "Whoa! Catch me if you can!"},
        {2, "Hey! I'm on a very important run!"},
        // The next burst goes on with the list.
        {1, "Boop! You found me!"},
        {3, "Hehe… stop…"},
        {4, "Stop it, you’re making me blush!"},
        {5, "Best. Human. Ever!"},
        {6, "Aww, I like you too!"},
        {7, "Best. Human. Ever!"},
        {2, "Hee hee! That tickles!"},
        {1, "Whoa! Catch me if you can!"},
    };
    for (const auto& [count, line] : clicks) EXPECT_EQ(lines.tap(count), QString::fromUtf8(line)) << count;
}

// There are four landing lines, so the fifth landing repeats the first.
TEST(StripLinesTest, LandingLinesGoRoundInOrder) {
    StripLines lines;
    const char* expected[] = {"Ta-da! Nailed the landing!", "Again! Again!", "Wheee! That was fun!",
                              "I meant to do that!", "Ta-da! Nailed the landing!"};
    for (const char* line : expected) EXPECT_EQ(lines.land(), QString::fromUtf8(line));
}

using Report = HitRectReports::Report;

// A report is one of three things: Keep (nothing to tell the host), Clear (the host should have no
// rectangle) or the rectangle to send.
bool keeps(const Report& r) {
    return std::holds_alternative<HitRectReports::Keep>(r);
}
bool clears(const Report& r) {
    return std::holds_alternative<HitRectReports::Clear>(r);
}
// Keep and Clear both become nullopt, so a comparison with an expected rectangle fails as a plain
// mismatch instead of throwing.
std::optional<QRectF> sent(const Report& r) {
    if (const auto* rect = std::get_if<QRectF>(&r)) return *rect;
    return std::nullopt;
}

TEST(HitRectReportsTest, ThinsReportsByTimeAndDistanceAndWidensWhatItSends) {
    HitRectReports reports;
    // The second argument is the time in milliseconds. What is sent is 4 points wider on each
    // side: x goes from 100 to 96 and the width from 60 to 68.
    EXPECT_EQ(sent(reports.moved(QRectF(100, 40, 60, 90), 1000)), QRectF(96, 36, 68, 98));
    // 40 ms later: too soon, even for a long move.
    EXPECT_TRUE(keeps(reports.moved(QRectF(300, 40, 60, 90), 1040)));
    // 0.4 points from the last sent rectangle: not worth a report.
    EXPECT_TRUE(keeps(reports.moved(QRectF(100.4, 40.4, 60, 90), 1100)));
    // Only the size changed.
    EXPECT_TRUE(keeps(reports.moved(QRectF(100, 40, 80, 70), 1200)));
    // Half a point along one axis is a move.
    EXPECT_EQ(sent(reports.moved(QRectF(100.5, 40, 60, 90), 1250)), QRectF(96.5, 36, 68, 98));
    // The rectangle remembered is the one passed in, without the margin of 4 points.
    EXPECT_EQ(reports.lastRect(), QRectF(100.5, 40, 60, 90));
}

// The first empty rectangle answers Clear and the following ones Keep, as the host was already
// told. Clear also ends the comparison with the last rectangle sent; otherwise the unmoved one at
// 400 ms would be held back.
TEST(HitRectReportsTest, OneEmptyReportWhileHeIsAwayThenTheFirstRectangleAgain) {
    HitRectReports reports;
    // An ASSERT, because without a first rectangle sent there is nothing for the next call to
    // clear.
    ASSERT_TRUE(sent(reports.moved(QRectF(100, 40, 60, 90), 0)));
    EXPECT_TRUE(clears(reports.moved(QRectF(), 100)));
    EXPECT_TRUE(reports.reportedNone());
    EXPECT_TRUE(keeps(reports.moved(QRectF(), 200)));
    EXPECT_TRUE(keeps(reports.moved(QRectF(), 300)));
    // Back where he was: sent, as the host has no rectangle.
    EXPECT_EQ(sent(reports.moved(QRectF(100, 40, 60, 90), 400)), QRectF(96, 36, 68, 98));
    EXPECT_FALSE(reports.reportedNone());
}

// Forgetting drops the rectangle but not the time it was sent. At 30 ms the wait still holds the
// report back; at 50 ms it goes out although nothing moved. The wait counts from the last report
// sent, not from the call at 30 ms.
TEST(HitRectReportsTest, AForgottenRectangleIsSentAgainAfterTheWait) {
    HitRectReports reports;
    ASSERT_TRUE(sent(reports.moved(QRectF(100, 40, 60, 90), 0)));
    reports.forget();
    EXPECT_TRUE(keeps(reports.moved(QRectF(100, 40, 60, 90), 30)));
    EXPECT_TRUE(sent(reports.moved(QRectF(100, 40, 60, 90), 50)));
}

// Whether a home layout is passed decides the roam range, the place above the dock, the menu and
// the label. The seconds between mischief are held to a range: 1 comes out as 3 and 900 as 600.
TEST(StripRunnerSetupTest, AlongTheBottomWithoutAHomeAndAtHisSpotWithOne) {
    const BuddySettings settings = *BuddySettings::fromJson(
        Json{{"name", "Pip"}, {"runSpeed", 1.5}, {"mischiefEverySeconds", 1}, {"character", "girl"}});
    const StripRunnerSetup dock = stripRunnerSetup(settings, at("2026-06-01T10:00"), std::nullopt, false, std::nullopt);
    EXPECT_DOUBLE_EQ(dock.inputs.motion.speed, 120);
    EXPECT_DOUBLE_EQ(dock.inputs.motion.mischiefSeconds, 3);
    EXPECT_FALSE(dock.inputs.motion.roam);
    EXPECT_TRUE(dock.inputs.aboveDock);
    EXPECT_FALSE(dock.menu);
    EXPECT_EQ(dock.semanticLabel,
              QStringLiteral("Pip running along the bottom of the screen. Click to play, or drag him to carry him."));
    EXPECT_EQ(dock.look.character, buddy::MascotCharacter::girl);

    home_spot::HomeSpotLayout layout;
    layout.roam = {.min = 40, .max = 400};
    layout.homeX = 220;
    // Apart from the mischief interval the settings are the same as above, so the other
    // differences come from the layout.
    const StripRunnerSetup home = stripRunnerSetup(settings.copyWith({.mischiefEverySeconds = 900}),
                                                   at("2026-06-01T10:00"), layout, false, std::nullopt);
    EXPECT_EQ(home.inputs.motion.roam, (buddy_stage::BuddyRoam{40, 400, 220}));
    EXPECT_DOUBLE_EQ(home.inputs.motion.mischiefSeconds, 600);
    EXPECT_FALSE(home.inputs.aboveDock);
    EXPECT_TRUE(home.menu);
    EXPECT_EQ(home.semanticLabel,
              QStringLiteral("Pip at his spot. Click to play, drag him to carry him somewhere else."));
}

// 23:30 is late night, yet he turns sleepy only when the fourth argument is true and no pose is
// held. A held pose wins: it is passed on as the hold state and the base emotion stays none.
TEST(StripRunnerSetupTest, SleepyAtBedtimeUnlessHeHoldsAPose) {
    const BuddySettings settings;
    const auto now = at("2026-06-01T23:30");
    EXPECT_EQ(stripRunnerSetup(settings, now, std::nullopt, true, std::nullopt).inputs.baseEmotion,
              buddy::MascotEmotion::sleepy);
    EXPECT_EQ(stripRunnerSetup(settings, now, std::nullopt, false, std::nullopt).inputs.baseEmotion,
              buddy::MascotEmotion::none);
    const auto held = stripRunnerSetup(settings, now, std::nullopt, true, buddy::MascotState::listen);
    EXPECT_EQ(held.inputs.baseEmotion, buddy::MascotEmotion::none);
    EXPECT_EQ(held.inputs.holdState, buddy::MascotState::listen);
}

// Both flags must be true for a mood to give a pose. Idle has none even then, and goOn shares the
// listening pose.
TEST(PresencePoseTest, EachShownMoodHoldsItsPoseOnlyWhileBothLetHimReact) {
    using buddy::MascotState;
    using buddy_stage::PresenceMood;
    const std::pair<PresenceMood, std::optional<MascotState>> moods[] = {
        {PresenceMood::idle, std::nullopt},
        {PresenceMood::listening, MascotState::listen},
        {PresenceMood::hearing, MascotState::hearing},
        {PresenceMood::thinking, MascotState::think},
        {PresenceMood::talking, MascotState::talk},
        {PresenceMood::done, MascotState::nod},
        {PresenceMood::confused, MascotState::shrug},
        {PresenceMood::goOn, MascotState::listen},
    };
    for (const auto& [mood, pose] : moods) {
        EXPECT_EQ(presencePose(true, true, mood), pose) << buddy_stage::presenceMoodName(mood).toStdString();
        EXPECT_EQ(presencePose(false, true, mood), std::nullopt);
        EXPECT_EQ(presencePose(true, false, mood), std::nullopt);
    }
}

// The result is the visible area's top minus the window's top, held between 0 and the window's
// height. With the visible top at 33, a window at 0 gives 33, one at 100 gives -67 and so 0, and
// one at -400 gives 433 and so its height, 300.
TEST(PresenceTopTest, TheVisibleAreasTopInTheWindowKeptInsideIt) {
    EXPECT_EQ(presenceTop(std::nullopt), 0);
    home_spot::HomeSpotLayout layout;
    layout.display.visible = QRectF(0, 33, 1512, 875);
    layout.window = QRectF(0, 0, 1512, 300);
    EXPECT_EQ(presenceTop(layout), 33);
    layout.window = QRectF(0, 100, 1512, 300);
    EXPECT_EQ(presenceTop(layout), 0);
    layout.window = QRectF(0, -400, 1512, 300);
    EXPECT_EQ(presenceTop(layout), 300);
}

}  // namespace
}  // namespace zivo::strip
