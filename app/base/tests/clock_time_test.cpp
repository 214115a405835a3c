/*
 * Pins how a time of day is parsed, printed, compared and joined to a date. Parsing answers the
 * caller's fallback when a value cannot be used, while the other tests build their times directly
 * from an hour and a minute.
 */
#include "app/base/clock_time.h"
#include "testing/app/wall_time.h"

#include <gtest/gtest.h>

namespace zivo {
namespace {

// The fallback, 22:00, equals none of the accepted times, so a rejected value cannot pass for a
// parsed one. Outer spaces and a one-digit hour are accepted; a one-digit minute, a three-digit
// hour or a seconds part is not.
TEST(ClockTime, ParseAcceptsHourMinuteTextElseFallback) {
    const ClockTime fallback{22, 0};
    struct Case {
        Json value;
        ClockTime expected;
    } cases[] = {
        {" 7:05 ", ClockTime{7, 5}},
        {"07:05", ClockTime{7, 5}},
        {"00:00", ClockTime{0, 0}},
        {"23:59", ClockTime{23, 59}},
        {"24:00", fallback},
        {"7:5", fallback},
        {"07:60", fallback},
        {"07:05:00", fallback},
        {"007:05", fallback},
        {"", fallback},
        {705, fallback},
        {7.05, fallback},
        {nullptr, fallback},
    };
    for (const auto& c : cases) EXPECT_EQ(ClockTime::parse(c.value, fallback), c.expected) << c.value.dump();
}

TEST(ClockTime, TextAndJsonArePaddedHourColonMinute) {
    EXPECT_EQ(ClockTime(9, 5).toString(), u"09:05");
    EXPECT_EQ(ClockTime(9, 5).toJson(), Json("09:05"));
    EXPECT_EQ(ClockTime(23, 0).toString(), u"23:00");
}

TEST(ClockTime, ComparesByMinuteOfDay) {
    EXPECT_EQ(ClockTime(9, 5).compareTo(ClockTime(10, 0)), -1);
    EXPECT_EQ(ClockTime(10, 0).compareTo(ClockTime(9, 59)), 1);
    EXPECT_EQ(ClockTime(9, 5).compareTo(ClockTime(9, 5)), 0);
}

// The date-time lends only its date to on(), and fromDateTime drops its seconds and fraction.
TEST(ClockTime, OnADateAndFromADateTime) {
    EXPECT_EQ(ClockTime(7, 0).on(wall("2026-06-17T23:45:12.5")), wall("2026-06-17T07:00"));
    EXPECT_EQ(ClockTime::fromDateTime(wall("2026-06-17T23:45:12.5")), ClockTime(23, 45));
    // On the spring-forward day 01:30 does not exist: the time is kept as
    // said, and the zone reads it as 02:30 BST.
    EXPECT_EQ(ClockTime(1, 30).on(wall("2026-03-29T12:00")), wall("2026-03-29T01:30"));
    // 02:30 BST is an hour ahead of UTC, so the instant shows the same digits as the skipped wall
    // time.
    EXPECT_EQ(london().toInstant(ClockTime(1, 30).on(wall("2026-03-29T12:00"))), utcInstant("2026-03-29T01:30"));
}

}  // namespace
}  // namespace zivo
