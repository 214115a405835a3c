#include "app/base/local_zone.h"
#include "app/base/clock.h"
#include "app/base/zone_offset_table.h"
#include "testing/app/system_zone.h"
#include "testing/app/wall_time.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace zivo {
namespace {

using std::chrono::seconds;

TEST(ZoneOffsetTable, AnswersTheOffsetInForceAndNothingOutsideItsSpan) {
    constexpr std::int64_t kBucket = std::int64_t{1} << 22;
    const ZoneOffsetTable table(0, 3 * kBucket, seconds{-60},
                                {{100, seconds{3600}},
                                 {200, seconds{0}},
                                 {kBucket, seconds{7200}},
                                 {kBucket + 1, seconds{1800}},
                                 {2 * kBucket + 5, seconds{-3600}}});
    struct Case {
        std::int64_t at;
        std::optional<seconds> expected;
    } cases[] = {
        {-1, std::nullopt},
        {0, seconds{-60}},
        {99, seconds{-60}},
        {100, seconds{3600}},
        {199, seconds{3600}},
        {200, seconds{0}},
        {kBucket - 1, seconds{0}},
        {kBucket, seconds{7200}},  // a change on a bucket's first second
        {kBucket + 1, seconds{1800}},
        {2 * kBucket, seconds{1800}},  // a bucket that begins before its change
        {2 * kBucket + 4, seconds{1800}},
        {2 * kBucket + 5, seconds{-3600}},
        {3 * kBucket - 1, seconds{-3600}},
        {3 * kBucket, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(table.offsetAt(c.at), c.expected) << c.at;

    const ZoneOffsetTable still(-10, 10, seconds{19800}, {});
    EXPECT_EQ(still.offsetAt(-10), seconds{19800});
    EXPECT_EQ(still.offsetAt(9), seconds{19800});
    EXPECT_EQ(still.offsetAt(10), std::nullopt);
}

seconds databaseOffset(const QTimeZone& zone, qint64 utcSeconds) {
    return seconds{zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::UTC))};
}

Instant instantOf(qint64 utcSeconds) {
    return Instant{seconds{utcSeconds}};
}

// The kept offsets against the database itself, over the kept years and a
// few beyond each end: every few days, and on both sides of each change
// found between two samples. The zones have summer time of an hour and of
// half an hour, a skipped day, a rule that goes on past the zone file's last
// listed change, and no change since the 1940s.
TEST(LocalZone, OffsetsAgreeWithTheDatabaseAcrossTheKeptYears) {
    const qint64 first = QDateTime(QDate(1890, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 last = QDateTime(QDate(2110, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    constexpr qint64 kStep = 5 * 86400;
    for (const char* id :
         {"Europe/London", "America/New_York", "Australia/Lord_Howe", "Pacific/Apia", "Asia/Kolkata"}) {
        const QTimeZone database(id);
        ASSERT_TRUE(database.isValid()) << id;
        const LocalZone zone(database);
        int changes = 0;
        seconds previous = databaseOffset(database, first);
        for (qint64 at = first; at <= last; at += kStep) {
            const seconds offset = databaseOffset(database, at);
            ASSERT_EQ(zone.offsetAt(instantOf(at)), offset) << id << " at " << at;
            if (offset == previous) {
                continue;
            }
            // The first second of the new offset, found by halving.
            qint64 low = at - kStep;
            qint64 high = at;
            while (high - low > 1) {
                const qint64 middle = low + (high - low) / 2;
                (databaseOffset(database, middle) == previous ? low : high) = middle;
            }
            ++changes;
            EXPECT_EQ(zone.offsetAt(instantOf(low)), previous) << id << " before " << high;
            EXPECT_EQ(zone.offsetAt(instantOf(high)), offset) << id << " at " << high;
            EXPECT_EQ(zone.offsetAt(instantOf(high) - Microseconds{1}), previous) << id << " just before " << high;
            previous = offset;
        }
        EXPECT_GT(changes, 0) << id;
    }
}

// The gap and overlap rules in the years the offsets are kept for, at their
// ends, and outside them, where the database is asked.
TEST(LocalZone, GapAndOverlapRulesHoldInEveryYear) {
    const LocalZone zone = london();
    struct Case {
        const char* wallTime;
        const char* utc;
    } cases[] = {
        {"1899-07-01T12:00", "1899-07-01T12:00"},
        {"1916-05-21T01:59:59", "1916-05-21T01:59:59"},
        {"1916-05-21T02:30", "1916-05-21T02:30"},  // the first summer time's gap
        {"1916-05-21T03:00", "1916-05-21T02:00"},
        {"1947-04-13T02:30", "1947-04-13T01:30"},  // into double summer time
        {"1947-08-10T02:30", "1947-08-10T00:30"},  // and out of it: the earlier instant
        {"2037-10-25T01:30", "2037-10-25T00:30"},
        {"2038-03-28T00:59:59.999999", "2038-03-28T00:59:59.999999"},
        {"2038-03-28T01:00", "2038-03-28T01:00"},
        {"2038-03-28T01:59:59", "2038-03-28T01:59:59"},
        {"2038-03-28T02:00", "2038-03-28T01:00"},
        {"2038-06-17T09:00", "2038-06-17T08:00"},
        {"2038-10-31T00:59:59.999999", "2038-10-30T23:59:59.999999"},
        {"2038-10-31T01:30", "2038-10-31T00:30"},
        {"2038-10-31T02:00", "2038-10-31T02:00"},
        {"2090-03-26T01:30", "2090-03-26T01:30"},
        {"2090-10-29T01:30", "2090-10-29T00:30"},
        {"2099-10-25T01:30", "2099-10-25T00:30"},
        {"2099-12-31T23:59:59.999999", "2099-12-31T23:59:59.999999"},
        {"2100-03-28T01:30", "2100-03-28T01:30"},
        {"2100-06-01T12:00", "2100-06-01T11:00"},
        {"2150-10-25T01:30", "2150-10-25T00:30"},
    };
    // Instants shown as UTC wall times, so that a failure reads as one.
    const LocalZone utc = LocalZone::utc();
    for (const auto& c : cases) {
        EXPECT_EQ(utc.fromInstant(zone.toInstant(wall(c.wallTime))), wall(c.utc)) << c.wallTime;
    }

    EXPECT_EQ(zone.resolve(wall("2038-03-28T01:15")), wall("2038-03-28T02:15"));
    EXPECT_EQ(zone.resolve(wall("2100-03-28T01:15")), wall("2100-03-28T02:15"));
    EXPECT_EQ(zone.fromInstant(utcInstant("2038-10-31T00:30")), wall("2038-10-31T01:30"));
    // The second showing of a repeated wall time carries its offset, and reads
    // back as the same instant.
    const LocalDateTime second = zone.fromInstant(utcInstant("2038-10-31T01:30"));
    EXPECT_EQ(second.toString(), QStringLiteral("2038-10-31T01:30:00.000+00:00"));
    EXPECT_EQ(zone.toInstant(second), utcInstant("2038-10-31T01:30"));
    EXPECT_EQ(LocalDateTime::parse(second.toString(), zone), second);
    EXPECT_TRUE(zone.isAfter(second, wall("2038-10-31T01:59")));
    EXPECT_EQ(zone.fromInstant(utcInstant("2099-12-31T23:59:59.999999")), wall("2099-12-31T23:59:59.999999"));
    EXPECT_EQ(zone.fromInstant(utcInstant("2100-01-01T00:00")), wall("2100-01-01T00:00"));
}

TEST(LocalZone, SystemZoneIsTheOneTzNames) {
    const QByteArray tz = qgetenv("TZ");
    if (tz.isEmpty()) {
        GTEST_SKIP() << "TZ is not set";
    }
    EXPECT_EQ(LocalZone::system().id(), tz);
}

TEST(LocalZone, SystemZoneFollowsTheSystemWhenToldToLook) {
    testing::SystemZoneChange zones;
    zones.moveTo("Europe/London");
    LocalZone::followSystemZone();
    const LocalZone& london = LocalZone::system();
    const FixedClock following(utcInstant("2026-06-17T12:00"));
    const FixedClock inUtc(utcInstant("2026-06-17T12:00"), LocalZone::utc());
    EXPECT_EQ(following.now(), wall("2026-06-17T13:00"));

    zones.moveTo("America/New_York");
    EXPECT_EQ(LocalZone::system().id(), "Europe/London") << "until it looks";
    EXPECT_TRUE(LocalZone::followSystemZone());
    EXPECT_EQ(LocalZone::system().id(), "America/New_York");
    EXPECT_FALSE(LocalZone::followSystemZone()) << "nothing changed since";
    EXPECT_EQ(london.id(), "Europe/London") << "a zone handed out stays what it was";
    EXPECT_EQ(following.now(), wall("2026-06-17T08:00")) << "a clock without a zone reads in the new one";
    const Instant t = SystemClock().nowInstant();
    const Microseconds shown = LocalZone::utc().toInstant(SystemClock().now()) - t;
    EXPECT_LT(std::chrono::abs(shown - LocalZone::system().offsetAt(t)), std::chrono::minutes(1));
    EXPECT_EQ(inUtc.now(), wall("2026-06-17T12:00"));

    zones.moveTo("Mars/Olympus_Mons");
    EXPECT_TRUE(LocalZone::followSystemZone());
    EXPECT_EQ(LocalZone::system().id(), LocalZone::utc().id()) << "a zone Qt does not know is UTC";
    zones.moveTo("UTC");
    EXPECT_FALSE(LocalZone::followSystemZone()) << "the same zone by another name is no change";
    zones.moveTo("Europe/London");
    EXPECT_TRUE(LocalZone::followSystemZone());
    EXPECT_EQ(&LocalZone::system(), &london) << "a zone named again is the one kept";
}

// Zones made and read from several threads at once, the first of them while
// no other has kept that zone's offsets yet.
TEST(LocalZone, ConvertsFromSeveralThreadsAtOnce) {
    const QTimeZone database("America/Chicago");
    std::vector<LocalDateTime> walls;
    std::vector<Instant> expected;
    for (int day = 0; day < 400; day += 3) {
        // Chicago changes offset in the night, so at midday the instant is
        // the wall time less the offset six hours after the same wall time
        // read as UTC.
        const LocalDateTime w = LocalDateTime::fromFields(2026, 1, 1 + day, 12, day % 60);
        walls.push_back(w);
        const qint64 asUtc = std::chrono::floor<seconds>(w.wall().time_since_epoch()).count();
        expected.push_back(Instant{w.wall().time_since_epoch() - databaseOffset(database, asUtc + 6 * 3600)});
    }
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            const LocalZone zone(database);
            for (int round = 0; round < 20; ++round) {
                for (std::size_t i = 0; i < walls.size(); ++i) {
                    if (zone.toInstant(walls[i]) != expected[i] || zone.fromInstant(expected[i]) != walls[i]) {
                        ++wrong;
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace zivo
