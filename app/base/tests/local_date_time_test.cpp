/*
 * Pins a wall-time value in both directions: built from calendar fields or parsed from ISO text,
 * then read back as fields, as document text or by comparison. Many expectations compare text, so
 * the rollover and parsing tables rely on the format that the first test fixes. Parsing also takes
 * a zone, which decides the wall time when the text carries a UTC designator.
 */
#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "testing/app/wall_time.h"

#include <gtest/gtest.h>

namespace zivo {
namespace {

// The fraction has three digits when the microseconds are whole milliseconds and six otherwise:
// 123000 prints as .123, but 1 prints as .000001. The year is padded to four digits.
TEST(LocalDateTime, DocumentTextCarriesMicrosecondsOnlyWhenPresent) {
    EXPECT_EQ(LocalDateTime::fromFields(2026, 6, 17, 9, 0).toString(), u"2026-06-17T09:00:00.000");
    EXPECT_EQ(LocalDateTime::fromFields(2026, 6, 17, 9, 0, 5, 123000).toString(), u"2026-06-17T09:00:05.123");
    EXPECT_EQ(LocalDateTime::fromFields(2026, 6, 17, 9, 0, 5, 123456).toString(), u"2026-06-17T09:00:05.123456");
    EXPECT_EQ(LocalDateTime::fromFields(2026, 6, 17, 9, 0, 5, 1).toString(), u"2026-06-17T09:00:05.000001");
    EXPECT_EQ(LocalDateTime::fromFields(987, 1, 2).toString(), u"0987-01-02T00:00:00.000");
}

// Fields outside their range carry into the next larger one, in either direction. Month 0 is
// December of the year before, so month -13 of 2026 is thirteen months earlier still, November
// 2024. Day 0 is the last day of the previous month, which is why March gives the 28th in 2026 and
// the 29th in 2024.
TEST(LocalDateTime, CalendarFieldsRollOver) {
    struct Case {
        LocalDateTime built;
        const char* expected;
    } cases[] = {
        {LocalDateTime::fromFields(2026, 1, 32), "2026-02-01T00:00:00.000"},
        {LocalDateTime::fromFields(2026, 13, 1), "2027-01-01T00:00:00.000"},
        {LocalDateTime::fromFields(2026, 3, 0), "2026-02-28T00:00:00.000"},
        {LocalDateTime::fromFields(2024, 3, 0), "2024-02-29T00:00:00.000"},
        {LocalDateTime::fromFields(2026, 0, 1), "2025-12-01T00:00:00.000"},
        {LocalDateTime::fromFields(2026, -13, 1), "2024-11-01T00:00:00.000"},
        {LocalDateTime::fromFields(2026, 12, 31, 24, 0), "2027-01-01T00:00:00.000"},
        {LocalDateTime::fromFields(2026, 1, 1, 0, -1), "2025-12-31T23:59:00.000"},
        {LocalDateTime::fromFields(2026, 1, 1, 0, 0, 0, -1), "2025-12-31T23:59:59.999999"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built.toString(), QString::fromUtf8(c.expected));
}

TEST(LocalDateTime, FieldsAndIsoWeekday) {
    const LocalDateTime t = LocalDateTime::fromFields(2026, 1, 30, 9, 5, 7, 42);
    EXPECT_EQ(t.year(), 2026);
    EXPECT_EQ(t.month(), 1);
    EXPECT_EQ(t.day(), 30);
    EXPECT_EQ(t.hour(), 9);
    EXPECT_EQ(t.minute(), 5);
    EXPECT_EQ(t.second(), 7);
    EXPECT_EQ(t.microsecond(), 42);
    EXPECT_EQ(t.weekday(), 5);  // a Friday
    EXPECT_EQ(LocalDateTime::fromFields(2026, 2, 1).weekday(), 7);
    EXPECT_EQ(LocalDateTime::fromFields(2026, 2, 2).weekday(), 1);
    // This time lies one hour before the 1970 epoch, so its day count must round down to -1, a
    // Wednesday. Rounding toward zero would give Thursday, 4.
    EXPECT_EQ(LocalDateTime::fromFields(1969, 12, 31, 23).weekday(), 3);
}

// A designated offset is subtracted to reach UTC, and the date may move with it: 23:30 at -01:30
// is 01:00 the next day. Fraction digits past the sixth are cut, not rounded, so .1234567 reads as
// .123456.
TEST(LocalDateTime, ParsesIsoFormsAndConvertsDesignatedTimes) {
    const LocalZone utc = LocalZone::utc();
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"2026-06-17T09:00:00.000", "2026-06-17T09:00:00.000"},
        {"2026-06-17T09:00:00.123456", "2026-06-17T09:00:00.123456"},
        {"2026-06-17T09:00:00.1234567", "2026-06-17T09:00:00.123456"},
        {"2026-06-17 09:00:00.5", "2026-06-17T09:00:00.500"},
        {"2026-06-17T09:00", "2026-06-17T09:00:00.000"},
        {"2026-06-17", "2026-06-17T00:00:00.000"},
        {"20260617T0905", "2026-06-17T09:05:00.000"},
        {"2026-06-17T09:00:00Z", "2026-06-17T09:00:00.000"},
        {"2026-06-17T09:00:00+02:00", "2026-06-17T07:00:00.000"},
        {"2026-06-17T23:30:00-0130", "2026-06-18T01:00:00.000"},
        {"2026-06-17T09:00:00.250+05", "2026-06-17T04:00:00.250"},
    };
    for (const auto& c : cases) {
        const auto parsed = LocalDateTime::parse(QString::fromUtf8(c.text), utc);
        // A failed parse has to end the test here, because the next line dereferences the result.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->toString(), QString::fromUtf8(c.expected)) << c.text;
    }
}

// Unlike fromFields, parsing does not roll fields over: 2026-02-30 is refused rather than read as
// March 2. Leftover text after the zone, a T with no time after it, and digits other than ASCII
// ones are refused too.
TEST(LocalDateTime, UnreadableTextIsAbsent) {
    for (const char* text :
         {"", "tomorrow", "2026-13-01", "2026-02-30", "2026-06-17T25:00", "2026-06-17T09:60", "2026-06-17T09:00Zjunk",
          "2026-06-17T", "17/06/2026", "2026-06-17T09:00+24:00", "٢٠٢٦-06-17"}) {
        EXPECT_FALSE(LocalDateTime::parse(QString::fromUtf8(text), LocalZone::utc())) << text;
    }
}

TEST(LocalDateTime, ZonedTextIsReadAsTheLocalWallTimeOfThatInstant) {
    // Summer in London is an hour ahead of UTC, winter is not.
    EXPECT_EQ(LocalDateTime::parse(u"2026-06-17T09:00:00Z", london())->toString(), u"2026-06-17T10:00:00.000");
    EXPECT_EQ(LocalDateTime::parse(u"2026-01-17T09:00:00Z", london())->toString(), u"2026-01-17T09:00:00.000");
}

TEST(LocalDateTime, OrdersByWallTime) {
    // One microsecond is enough to order two times.
    EXPECT_LT(wall("2026-06-17T09:00:00.000"), wall("2026-06-17T09:00:00.000001"));
    EXPECT_LT(wall("2025-12-31T23:59:59.999"), wall("2026-01-01T00:00:00.000"));
    EXPECT_EQ(wall("2026-06-17T09:00"), LocalDateTime::fromFields(2026, 6, 17, 9));
}

}  // namespace
}  // namespace zivo
