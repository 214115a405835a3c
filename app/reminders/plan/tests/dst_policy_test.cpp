// The daylight-saving policy, in three zones whatever TZ the run uses:
// Europe/London (2026: forward 29 March 01:00, back 25 October 02:00),
// America/New_York (forward 8 March 02:00, back 1 November 02:00) and
// Australia/Sydney (back 5 April 03:00, forward 4 October 02:00).
//  - A wall time the clocks skip keeps its calendar fields; only its instant
//    moves forward by the gap, for that day alone.
//  - A wall time the clocks show twice is the earlier instant, unless it
//    carries the offset of the later showing, as a time reached by counting
//    real minutes from now does.

#include "app/base/clock.h"
#include "app/base/local_zone.h"
#include "app/reminders/model/recurrence.h"
#include "app/reminders/plan/notification_plan.h"
#include "app/reminders/plan/nudge_times.h"
#include "app/settings/buddy_settings.h"
#include "testing/app/wall_time.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

namespace zivo::reminders {
namespace {

using namespace std::chrono_literals;

LocalZone zoneNamed(const char* id) {
    return LocalZone{QTimeZone(QByteArray(id))};
}

// A document date-time read in `zone`: an offset names the later showing.
LocalDateTime in(const LocalZone& zone, const char* text) {
    const auto value = LocalDateTime::parse(QString::fromLatin1(text), zone);
    if (!value) ADD_FAILURE() << "bad test date-time " << text;
    return value.value_or(LocalDateTime{});
}

QString utcText(const LocalZone& zone, LocalDateTime t) {
    return LocalZone::utc().fromInstant(zone.toInstant(t)).toString().left(16);
}

Reminder reminderAt(LocalDateTime due, Repeat repeat = Repeat::none()) {
    return Reminder(QStringLiteral("r1"), QStringLiteral("Stretch"), QString(), due, std::move(repeat),
                    LocalDateTime::fromFields(2026, 1, 1));
}

BuddyLines firstLines() {
    return BuddyLines([](std::size_t) { return std::size_t{0}; });
}

TEST(DstPolicy, WallTimesToInstants) {
    struct Case {
        const char* zone;
        const char* wallTime;
        const char* utc;
    } cases[] = {
        {"Europe/London", "2026-03-29T00:59", "2026-03-29T00:59"},           // before the gap, GMT
        {"Europe/London", "2026-03-29T01:30", "2026-03-29T01:30"},           // in the gap: 02:30 BST
        {"Europe/London", "2026-03-29T02:00", "2026-03-29T01:00"},           // first real BST minute
        {"Europe/London", "2026-10-25T01:30", "2026-10-25T00:30"},           // overlap: the earlier (BST)
        {"Europe/London", "2026-10-25T01:30+00:00", "2026-10-25T01:30"},     // the later showing (GMT)
        {"America/New_York", "2026-03-08T02:30", "2026-03-08T07:30"},        // in the gap: 03:30 EDT
        {"America/New_York", "2026-11-01T01:30", "2026-11-01T05:30"},        // overlap: EDT
        {"America/New_York", "2026-11-01T01:30-05:00", "2026-11-01T06:30"},  // the later showing (EST)
        {"Australia/Sydney", "2026-04-05T02:30", "2026-04-04T15:30"},        // overlap: AEDT
        {"Australia/Sydney", "2026-04-05T02:30+10:00", "2026-04-04T16:30"},  // the later showing (AEST)
        {"Australia/Sydney", "2026-10-04T02:30", "2026-10-03T16:30"},        // in the gap: 03:30 AEDT
    };
    for (const auto& c : cases) {
        const LocalZone zone = zoneNamed(c.zone);
        EXPECT_EQ(utcText(zone, in(zone, c.wallTime)), QString::fromLatin1(c.utc)) << c.zone << " " << c.wallTime;
    }
}

TEST(DstPolicy, AGapTimeIsKeptAsWrittenAndOnlyItsInstantMoves) {
    const LocalZone zone = zoneNamed("America/New_York");
    // A stored 02:30 read on the spring day stays 02:30 and is written back so.
    const LocalDateTime stored = in(zone, "2026-03-08T02:30:00.000");
    EXPECT_EQ(stored, wall("2026-03-08T02:30"));
    EXPECT_EQ(stored.toString(), QStringLiteral("2026-03-08T02:30:00.000"));
    EXPECT_EQ(zone.resolve(stored), wall("2026-03-08T03:30"));
    EXPECT_EQ(zone.toInstant(stored), utcInstant("2026-03-08T07:30"));
    // Read back as a daily reminder, the day after is 02:30 again.
    EXPECT_EQ(nextOccurrence(Repeat::daily(), stored, zone.addDuration(stored, 1min), zone), wall("2026-03-09T02:30"));
    EXPECT_EQ(addDays(wall("2026-03-07T02:30"), 1), wall("2026-03-08T02:30"));
}

TEST(DstPolicy, TheLaterShowingIsWrittenWithItsOffsetAndReadBack) {
    const LocalZone zone = london();
    const LocalDateTime second = zone.fromInstant(utcInstant("2026-10-25T01:00"));
    EXPECT_EQ(second.toString(), QStringLiteral("2026-10-25T01:00:00.000+00:00"));
    EXPECT_EQ(in(zone, "2026-10-25T01:00:00.000+00:00"), second);
    // The first showing is written as before, without an offset.
    EXPECT_EQ(zone.fromInstant(utcInstant("2026-10-25T00:00")).toString(), QStringLiteral("2026-10-25T01:00:00.000"));
    // In wall-clock order the later showing sorts after the earlier; in real
    // time it comes after every wall time of the first pass.
    EXPECT_LT(wall("2026-10-25T01:00"), second);
    EXPECT_TRUE(zone.isAfter(second, wall("2026-10-25T01:59")));
}

// A reminder set some minutes from now fires that many real minutes later,
// across every change, and its plan keeps it.
struct MinutesCase {
    const char* zone;
    const char* now;
    int minutes;
    const char* due;  // the document form
};

class MinutesFromNow : public ::testing::TestWithParam<MinutesCase> {};

TEST_P(MinutesFromNow, FireThatManyRealMinutesLater) {
    const MinutesCase& c = GetParam();
    const LocalZone zone = zoneNamed(c.zone);
    const LocalDateTime now = in(zone, c.now);
    const LocalDateTime due = zone.addDuration(now, std::chrono::minutes{c.minutes});
    EXPECT_EQ(due.toString(), QString::fromLatin1(c.due));
    EXPECT_EQ(zone.toInstant(in(zone, c.due)) - zone.toInstant(now), std::chrono::minutes{c.minutes});

    BuddyLines lines = firstLines();
    const QList<PlannedNotification> plan = planNotifications(reminderAt(due), lines, now, BuddySettings(), zone);
    ASSERT_EQ(plan.size(), 4) << "the main and three nudges";
    EXPECT_EQ(plan[0].kind, NotificationKind::main);
    EXPECT_EQ(plan[0].time, due);
    EXPECT_EQ(zone.toInstant(plan[1].time) - zone.toInstant(due), 5min);
}

INSTANTIATE_TEST_SUITE_P(
    AcrossEachChange, MinutesFromNow,
    ::testing::Values(MinutesCase{"Europe/London", "2026-03-29T00:50", 20, "2026-03-29T02:10:00.000"},
                      MinutesCase{"Europe/London", "2026-10-25T01:30", 30, "2026-10-25T01:00:00.000+00:00"},
                      MinutesCase{"Europe/London", "2026-10-25T01:30+00:00", 20, "2026-10-25T01:50:00.000+00:00"},
                      MinutesCase{"Europe/London", "2026-10-25T01:50+00:00", 20, "2026-10-25T02:10:00.000"},
                      MinutesCase{"America/New_York", "2026-03-08T01:30", 45, "2026-03-08T03:15:00.000"},
                      MinutesCase{"America/New_York", "2026-11-01T01:30", 45, "2026-11-01T01:15:00.000-05:00"},
                      MinutesCase{"Australia/Sydney", "2026-04-05T02:30", 45, "2026-04-05T02:15:00.000+10:00"},
                      MinutesCase{"Australia/Sydney", "2026-10-04T01:30", 45, "2026-10-04T03:15:00.000"}));

// A repeating reminder done a minute after each occurrence: the wall time the
// user chose comes back every day; only a skipped time moves, that day alone.
struct RepeatCase {
    const char* name;
    const char* zone;
    Repeat rule;
    const char* first;
    std::vector<const char*> utc;  // the instants of the occurrences, in turn
};

class RepeatAcrossTheChange : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatAcrossTheChange, KeepsTheChosenWallTime) {
    const RepeatCase& c = GetParam();
    const LocalZone zone = zoneNamed(c.zone);
    LocalDateTime due = in(zone, c.first);
    QStringList instants{utcText(zone, due)};
    for (std::size_t i = 1; i < c.utc.size(); ++i) {
        const auto next = nextOccurrence(c.rule, due, zone.addDuration(due, 1min), zone);
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(next->toString().mid(11, 5), QString::fromLatin1(c.first).mid(11, 5)) << "the stored wall time";
        due = *next;
        instants.append(utcText(zone, due));
    }
    QStringList expected;
    for (const char* text : c.utc) expected.append(QString::fromLatin1(text));
    EXPECT_EQ(instants, expected);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeZones, RepeatAcrossTheChange,
    ::testing::Values(RepeatCase{"LondonDailySpring",
                                 "Europe/London",
                                 Repeat::daily(),
                                 "2026-03-28T01:30",
                                 {"2026-03-28T01:30", "2026-03-29T01:30", "2026-03-30T00:30", "2026-03-31T00:30"}},
                      RepeatCase{"LondonDailyAutumn",
                                 "Europe/London",
                                 Repeat::daily(),
                                 "2026-10-24T01:30",
                                 {"2026-10-24T00:30", "2026-10-25T00:30", "2026-10-26T01:30", "2026-10-27T01:30"}},
                      RepeatCase{"LondonWeeklySpring",
                                 "Europe/London",
                                 Repeat::weekly(),
                                 "2026-03-22T01:30",
                                 {"2026-03-22T01:30", "2026-03-29T01:30", "2026-04-05T00:30", "2026-04-12T00:30"}},
                      RepeatCase{"LondonWeeklyAutumn",
                                 "Europe/London",
                                 Repeat::weekly(),
                                 "2026-10-18T01:30",
                                 {"2026-10-18T00:30", "2026-10-25T00:30", "2026-11-01T01:30", "2026-11-08T01:30"}},
                      RepeatCase{"NewYorkDailySpring",
                                 "America/New_York",
                                 Repeat::daily(),
                                 "2026-03-07T02:30",
                                 {"2026-03-07T07:30", "2026-03-08T07:30", "2026-03-09T06:30", "2026-03-10T06:30"}},
                      RepeatCase{"NewYorkDailyAutumn",
                                 "America/New_York",
                                 Repeat::daily(),
                                 "2026-10-31T01:30",
                                 {"2026-10-31T05:30", "2026-11-01T05:30", "2026-11-02T06:30", "2026-11-03T06:30"}},
                      RepeatCase{"NewYorkWeeklySpring",
                                 "America/New_York",
                                 Repeat::weekly(),
                                 "2026-03-01T02:30",
                                 {"2026-03-01T07:30", "2026-03-08T07:30", "2026-03-15T06:30", "2026-03-22T06:30"}},
                      RepeatCase{"NewYorkWeeklyAutumn",
                                 "America/New_York",
                                 Repeat::weekly(),
                                 "2026-10-25T01:30",
                                 {"2026-10-25T05:30", "2026-11-01T05:30", "2026-11-08T06:30", "2026-11-15T06:30"}},
                      RepeatCase{"SydneyDailyAutumn",
                                 "Australia/Sydney",
                                 Repeat::daily(),
                                 "2026-04-04T02:30",
                                 {"2026-04-03T15:30", "2026-04-04T15:30", "2026-04-05T16:30", "2026-04-06T16:30"}},
                      RepeatCase{"SydneyDailySpring",
                                 "Australia/Sydney",
                                 Repeat::daily(),
                                 "2026-10-03T02:30",
                                 {"2026-10-02T16:30", "2026-10-03T16:30", "2026-10-04T15:30", "2026-10-05T15:30"}},
                      RepeatCase{"SydneyWeeklyAutumn",
                                 "Australia/Sydney",
                                 Repeat::weekly(),
                                 "2026-03-29T02:30",
                                 {"2026-03-28T15:30", "2026-04-04T15:30", "2026-04-11T16:30", "2026-04-18T16:30"}},
                      RepeatCase{"SydneyWeeklySpring",
                                 "Australia/Sydney",
                                 Repeat::weekly(),
                                 "2026-09-27T02:30",
                                 {"2026-09-26T16:30", "2026-10-03T16:30", "2026-10-10T15:30", "2026-10-17T15:30"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The plan of a daily reminder at a time the clocks skip: that day's main comes
// once, moved forward; the system's daily repetition starts from a real day.
TEST(DstPolicy, ASkippedOccurrenceIsPlannedOnceAndTheNextRepeats) {
    const LocalZone zone = zoneNamed("America/New_York");
    const Reminder daily = reminderAt(wall("2026-03-07T02:30"), Repeat::daily());
    BuddyLines lines = firstLines();

    const auto gapDay = planNotifications(daily, lines, wall("2026-03-07T12:00"), BuddySettings(), zone);
    ASSERT_FALSE(gapDay.isEmpty());
    EXPECT_EQ(gapDay[0].time, wall("2026-03-08T02:30"));
    EXPECT_EQ(gapDay[0].match, RepeatMatch::none);

    const auto dayAfter = planNotifications(daily, lines, wall("2026-03-08T12:00"), BuddySettings(), zone);
    ASSERT_FALSE(dayAfter.isEmpty());
    EXPECT_EQ(dayAfter[0].time, wall("2026-03-09T02:30"));
    EXPECT_EQ(dayAfter[0].match, RepeatMatch::time);
}

// A reminder due at the skipped 01:30 is still ahead at 02:10 BST, when its
// moved instant (02:30 BST) has not come yet.
TEST(DstPolicy, APlanAtTheChangeKeepsAReminderStillAhead) {
    const LocalZone zone = london();
    BuddyLines lines = firstLines();
    const auto plan =
        planNotifications(reminderAt(wall("2026-03-29T01:30")), lines, wall("2026-03-29T02:10"), BuddySettings(), zone);
    ASSERT_EQ(plan.size(), 4);
    EXPECT_EQ(plan[0].kind, NotificationKind::main);
    EXPECT_EQ(utcText(zone, plan[0].time), QStringLiteral("2026-03-29T01:30"));
}

TEST(DstPolicy, NudgesAreRealMinutesApart) {
    const LocalZone zone = london();
    const QuietHours off;
    const auto spring = nudgeTimes(wall("2026-03-29T00:55"), false, wall("2026-03-29T00:55"), off, zone);
    ASSERT_EQ(spring.size(), 3);
    EXPECT_EQ(spring[0].at, wall("2026-03-29T02:00"));
    EXPECT_EQ(spring[1].at, wall("2026-03-29T02:05"));
    EXPECT_EQ(spring[2].at, wall("2026-03-29T02:10"));
    // In the autumn overlap the clock goes back: the second nudge shows an
    // earlier wall time than the first, though it comes five minutes later.
    const auto autumn = nudgeTimes(wall("2026-10-25T01:50"), false, wall("2026-10-25T01:50"), off, zone);
    ASSERT_EQ(autumn.size(), 3);
    EXPECT_EQ(autumn[0].at, wall("2026-10-25T01:55"));
    EXPECT_EQ(autumn[1].at.toString(), QStringLiteral("2026-10-25T01:00:00.000+00:00"));
    EXPECT_EQ(autumn[2].at.toString(), QStringLiteral("2026-10-25T01:05:00.000+00:00"));
}

TEST(DstPolicy, FixedClockReadsWallTimesThroughItsZone) {
    FixedClock clock{wall("2026-10-25T01:30"), london()};
    EXPECT_EQ(clock.nowInstant(), utcInstant("2026-10-25T00:30"));
    clock.advance(std::chrono::hours{1});
    EXPECT_EQ(clock.now().toString(), QStringLiteral("2026-10-25T01:30:00.000+00:00"));
    clock.advance(std::chrono::hours{1});
    EXPECT_EQ(clock.now(), wall("2026-10-25T02:30"));
}

TEST(LocalZone, UnknownZoneFallsBackToUtc) {
    const LocalZone zone{QTimeZone("Not/AZone")};
    EXPECT_EQ(zone.toInstant(wall("2026-06-17T09:00")), utcInstant("2026-06-17T09:00"));
}

}  // namespace
}  // namespace zivo::reminders
