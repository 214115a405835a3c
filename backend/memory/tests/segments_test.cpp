/*
 * Checks the path of a heard segment from request json to stored row. readSegment repairs or
 * refuses the fields without a database; addSegment then decides whether to save, naming a reason
 * when it does not; segmentsOfDay reads rows back by local date. Times are seconds, and `now` is
 * passed in, so no test depends on the clock.
 */
#include "backend/memory/segments.h"

#include <gtest/gtest.h>

#include "backend/memory/local_days.h"
#include "backend/memory/memory_settings.h"
#include "backend/memory/tests/memory_fixture.h"
#include "backend/shell/failures.h"

namespace zivo::memory {
namespace {

using nlohmann::json;

TEST(ReadSegment, TimesFallBackAndStartNeverPassesEnd) {
    const double now = 1'800'000'000;
    NewSegment missingEnd = readSegment({{"text", "send the invoice"}}, now);
    EXPECT_EQ(missingEnd.end, now);
    EXPECT_EQ(missingEnd.start, now);

    // When the times are the wrong way round the end is kept and the start is pulled down to it:
    // 500 becomes 400.
    NewSegment late = readSegment({{"text", "send it"}, {"start", 500.0}, {"end", 400.0}}, now);
    EXPECT_EQ(late.start, 400.0);

    // Booleans, zero and far-future numbers are no times.
    NewSegment bogus = readSegment({{"text", "x"}, {"start", true}, {"end", 1e12}}, now);
    EXPECT_EQ(bogus.end, now);
    EXPECT_EQ(bogus.start, now);
}

TEST(ReadSegment, FieldsAreRepaired) {
    // Runs of blanks collapse to one space, 1.7 is clamped to 1.0, a blank app counts as none, and
    // the string "yes" is read as true.
    const NewSegment s = readSegment(
        {{"text", "  call \n\t  Sam   back "}, {"confidence", 1.7}, {"app", "   "}, {"on_device", "yes"}}, 100);
    EXPECT_EQ(s.text, "call Sam back");
    EXPECT_EQ(s.confidence, 1.0);
    EXPECT_FALSE(s.app);
    EXPECT_EQ(s.onDevice, true);
    // Overlong text is shortened to 2000 rather than refused.
    EXPECT_EQ(readSegment({{"text", std::string(2500, 'a')}, {"on_device", 0}}, 100).text.size(), 2000u);
    EXPECT_EQ(readSegment({{"text", "x"}, {"on_device", 0}}, 100).onDevice, false);
    // A confidence of the wrong type is dropped and the segment survives, but a text that is not a
    // string refuses the whole segment.
    EXPECT_FALSE(readSegment({{"text", "x"}, {"confidence", "high"}}, 100).confidence);
    EXPECT_THROW(readSegment({{"text", 12}}, 100), shell::Refusal);
}

class AddSegment : public MemoryTest {};

TEST_F(AddSegment, ReasonsForNotSaving) {
    const double now = localTime(2026, 5, 4, 10);
    EXPECT_EQ(addSegment(db, {{"text", "um yeah okay"}}, now), json({{"saved", false}, {"reason", "noise"}}));

    saveSettings(db, {{"paused_until", now + 60}});
    EXPECT_EQ(addSegment(db, {{"text", "send the invoice"}}, now)["reason"], "paused");
    // This change says nothing about paused_until, yet the reason must now be "off" and no longer
    // "paused".
    saveSettings(db, {{"enabled", false}});
    EXPECT_EQ(addSegment(db, {{"text", "send the invoice"}}, now)["reason"], "off");
    EXPECT_EQ(count("memory_segments"), 0);
}

TEST_F(AddSegment, SameTextWithinFifteenSecondsIsADuplicate) {
    const double t = localTime(2026, 5, 4, 10);
    const json first = addSegment(db, {{"text", "send the invoice"}, {"start", t}, {"end", t + 2}}, t + 2);
    EXPECT_EQ(first["saved"], true);
    // The gap runs from the stored end, t + 2, to the new end: t + 17 is exactly 15 seconds later
    // and still a duplicate, t + 18 is 16 and is saved. The starts, 5 and 10 seconds after the
    // first, would both fall inside the window, so they cannot be the measure.
    EXPECT_EQ(addSegment(db, {{"text", "send the invoice"}, {"start", t + 5}, {"end", t + 17}}, t + 17),
              json({{"saved", false}, {"reason", "duplicate"}}));
    EXPECT_EQ(addSegment(db, {{"text", "send the invoice"}, {"start", t + 10}, {"end", t + 18}}, t + 18)["saved"],
              true);
    EXPECT_EQ(count("memory_segments"), 2);
}

TEST_F(AddSegment, DayIsTheLocalDateOfTheStart) {
    // The segment runs from 23:59 to 00:01 and so touches two dates; it must be listed under the
    // first and not under the second.
    const double beforeMidnight = localTime(2026, 5, 4, 23, 59);
    const auto id = hear("we agreed on friday", beforeMidnight, beforeMidnight + 120);
    const auto segments = segmentsOfDay(db, "2026-05-04");
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].id, id);
    EXPECT_TRUE(segmentsOfDay(db, "2026-05-05").empty());
    // The optional last argument filters by text and ignores case.
    EXPECT_EQ(segmentsOfDay(db, "2026-05-04", std::string("AGREED")).size(), 1u);
    EXPECT_TRUE(segmentsOfDay(db, "2026-05-04", std::string("monday")).empty());
}

}  // namespace
}  // namespace zivo::memory
