/*
 * Checks parseDue with tables of cases that run through one parameterised test. A case gives the
 * spoken text, the time it is said, the title that should remain and the due time as formatDue
 * writes it. The expected dates follow from now being Wednesday 14 October 2026, so changing the
 * day in at() changes what the weekday names should give.
 */
#include "backend/tasks/parse_due.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zivo::tasks {
namespace {

// Wednesday 14 October 2026.
LocalTime at(int hour, int minute = 0, int second = 0) {
    return makeLocalTime(2026, 10, 14, hour, minute, second);
}

// An empty title means the time words were the whole text; a null due means no time was found.
struct DueCase {
    const char* text;
    LocalTime now;
    const char* title;
    const char* due;  // null: no due time
};

// GoogleTest prints a failing case through this operator; without it the struct would show as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const DueCase& c) {
    return out << '"' << c.text << '"';
}

class ParseDueTest : public ::testing::TestWithParam<DueCase> {};

TEST_P(ParseDueTest, SplitsTitleAndDueTime) {
    const DueCase& c = GetParam();
    const ParsedDue parsed = parseDue(c.text, c.now);
    EXPECT_EQ(parsed.title, c.title);
    if (c.due) {
        // ASSERT ends the case here, since the next line would dereference an empty optional.
        ASSERT_TRUE(parsed.due.has_value());
        EXPECT_EQ(formatDue(*parsed.due), c.due);
    } else {
        // The streamed text is evaluated on failure alone, when due does hold a value.
        EXPECT_FALSE(parsed.due.has_value()) << formatDue(*parsed.due);
    }
}

// "in an hour" at 23:30 passes midnight and lands on the 15th at 00:30. "in twenty minutes" at
// 10:00:50 reaches 10:20:50, which the record shows as 10:20. "forty five" is one amount, with a
// blank or a hyphen.
INSTANTIATE_TEST_SUITE_P(
    RelativeTimes, ParseDueTest,
    ::testing::Values(DueCase{"in 20 minutes to check the oven", at(10), "check the oven", "2026-10-14T10:20"},
                      // Seconds of now are kept in the arithmetic and dropped in the record.
                      DueCase{"in twenty minutes to check the oven", at(10, 0, 50), "check the oven",
                              "2026-10-14T10:20"},
                      DueCase{"in half an hour stretch", at(10), "stretch", "2026-10-14T10:30"},
                      DueCase{"call mum in an hour", at(23, 30), "call mum", "2026-10-15T00:30"},
                      DueCase{"in 2 hrs, call mum", at(10), "call mum", "2026-10-14T12:00"},
                      DueCase{"leave in forty-five mins!", at(10), "leave", "2026-10-14T10:45"},
                      DueCase{"leave in forty five min", at(10), "leave", "2026-10-14T10:45"},
                      DueCase{"In 90 Minutes feed the cat", at(10), "feed the cat", "2026-10-14T11:30"},
                      // A relative time wins over a day and a clock time, whose words still go.
                      DueCase{"call mum in 1 hour tomorrow at 5", at(10), "call mum", "2026-10-14T11:00"},
                      // "in" inside a word or without a unit is no relative time.
                      DueCase{"invite 20 people", at(10), "invite 20 people", nullptr},
                      DueCase{"put it in 3 boxes", at(10), "put it in 3 boxes", nullptr}));

// A day without a clock time is due at 09:00, or 20:00 for "tonight"; "buy milk today" gives 09:00
// even when said at 10:00. From Wednesday the 14th, "friday" is the 16th and "next friday" the
// 23rd. "next wednesday" is the 21st, the same as plain "wednesday", which already skips today. A
// clock time replaces the default hour, so "friday at 3 pm" is the 16th at 15:00.
INSTANTIATE_TEST_SUITE_P(
    Days, ParseDueTest,
    ::testing::Values(DueCase{"tomorrow buy milk", at(10), "buy milk", "2026-10-15T09:00"},
                      DueCase{"buy milk today", at(10), "buy milk", "2026-10-14T09:00"},
                      DueCase{"tonight take the pills", at(10), "take the pills", "2026-10-14T20:00"},
                      DueCase{"pay rent on friday", at(10), "pay rent", "2026-10-16T09:00"},
                      DueCase{"this saturday clean up", at(10), "clean up", "2026-10-17T09:00"},
                      // Today's weekday means a week ahead.
                      DueCase{"wednesday water the plants", at(10), "water the plants", "2026-10-21T09:00"},
                      DueCase{"next friday pay rent", at(10), "pay rent", "2026-10-23T09:00"},
                      DueCase{"next wednesday pay rent", at(10), "pay rent", "2026-10-21T09:00"},
                      DueCase{"send the report by thursday", at(10), "send the report", "2026-10-15T09:00"},
                      DueCase{"call the bank due Tomorrow.", at(10), "call the bank", "2026-10-15T09:00"},
                      DueCase{"friday at 3 pm pay rent", at(10), "pay rent", "2026-10-16T15:00"},
                      DueCase{"buy milk", at(10), "buy milk", nullptr},
                      // A look-alike letter that caseless matching accepts names no weekday.
                      DueCase{"pay rent on \u017funday", at(10), "pay rent on \u017funday", nullptr}));

// A bare 5 is 17:00, and once that has passed it moves to the next day. A bare 9 is tried as said,
// then twelve hours on, then the next day: at 22:00 both 09:00 and 21:00 are gone, so it becomes
// the 15th at 09:00. A time equal to now counts as passed, so "at 9" said at 09:00 gives 21:00. 12
// am is 00:00 and 12 pm is 12:00.
INSTANTIATE_TEST_SUITE_P(ClockTimes, ParseDueTest,
                         ::testing::Values(
                             // One to six without a suffix is the afternoon.
                             DueCase{"call Sam at 5", at(10), "call Sam", "2026-10-14T17:00"},
                             DueCase{"call Sam at 5", at(18), "call Sam", "2026-10-15T17:00"},
                             DueCase{"at 5 o'clock call Sam", at(10), "call Sam", "2026-10-14T17:00"},
                             DueCase{"at 6am run", at(10), "run", "2026-10-15T06:00"},
                             DueCase{"at 7 run", at(5), "run", "2026-10-14T07:00"},
                             // A passed bare hour moves twelve hours on while that is still ahead.
                             DueCase{"at 8 stretch", at(14), "stretch", "2026-10-14T20:00"},
                             DueCase{"at 9 o’clock call", at(10), "call", "2026-10-14T21:00"},
                             DueCase{"at 9 call", at(22), "call", "2026-10-15T09:00"},
                             DueCase{"at 9 call", at(9), "call", "2026-10-14T21:00"},
                             // A passed time said with am, pm, noon or midnight is meant as said.
                             DueCase{"at 9 am to call", at(10), "call", "2026-10-15T09:00"},
                             DueCase{"at midnight lock up", at(10), "lock up", "2026-10-15T00:00"},
                             DueCase{"at noon lunch", at(10), "lunch", "2026-10-14T12:00"},
                             DueCase{"at noon lunch", at(13), "lunch", "2026-10-15T12:00"},
                             DueCase{"at 7:30 pm dinner", at(10), "dinner", "2026-10-14T19:30"},
                             DueCase{"dinner at 7:30PM", at(10), "dinner", "2026-10-14T19:30"},
                             DueCase{"at 5 p.m. call", at(10), "call", "2026-10-14T17:00"},
                             DueCase{"at 12 am backup", at(10), "backup", "2026-10-15T00:00"},
                             DueCase{"at 12 pm lunch", at(10), "lunch", "2026-10-14T12:00"},
                             DueCase{"around 3 call mum", at(10), "call mum", "2026-10-14T15:00"},
                             DueCase{"finish the report by 4", at(10), "finish the report", "2026-10-14T16:00"},
                             // Without at, by or around only an am or pm suffix makes a number a time.
                             DueCase{"call mum 5pm", at(10), "call mum", "2026-10-14T17:00"},
                             DueCase{"buy 5 apples", at(10), "buy 5 apples", nullptr}));

// With "tonight" a bare hour is taken as evening, so 9 is 21:00 and 8:30 is 20:30. A spoken am
// still holds: 11 am is 11:00 on the 14th. Midnight is the one that ends the evening, 00:00 on the
// 15th.
INSTANTIATE_TEST_SUITE_P(Tonight, ParseDueTest,
                         ::testing::Values(DueCase{"tonight at 9 call", at(10), "call", "2026-10-14T21:00"},
                                           DueCase{"tonight at 8:30 call", at(10), "call", "2026-10-14T20:30"},
                                           DueCase{"tonight at 9 pm call", at(10), "call", "2026-10-14T21:00"},
                                           DueCase{"tonight at 11 am call", at(10), "call", "2026-10-14T11:00"},
                                           DueCase{"tonight at midnight call", at(10), "call", "2026-10-15T00:00"}));

// An impossible clock time leaves its words in the title while the day is still read and cut. So
// "tomorrow at 9:75" falls back to 09:00 on the 15th, and "at 25" with no day gives no due time.
INSTANTIATE_TEST_SUITE_P(InvalidClockTimes, ParseDueTest,
                         ::testing::Values(DueCase{"tomorrow at 9:75 to call", at(10), "at 9:75 to call",
                                                   "2026-10-15T09:00"},
                                           DueCase{"at 25 call", at(10), "at 25 call", nullptr},
                                           // Not even the evening hour of "tonight" stays.
                                           DueCase{"tonight at 24 call", at(10), "at 24 call", "2026-10-14T09:00"}));

// Titles lose a leading "to", "that" or "about", a dangling "on" at the end, outer punctuation and
// repeated blanks. A text that is just "tomorrow" gives an empty title, which handle() answers
// with a question. Accented letters must come through whole.
INSTANTIATE_TEST_SUITE_P(
    Titles, ParseDueTest,
    ::testing::Values(DueCase{"to call Sam", at(10), "call Sam", nullptr},
                      DueCase{"that the  bins   go out tomorrow", at(10), "the bins go out", "2026-10-15T09:00"},
                      DueCase{"about the dentist, tomorrow!", at(10), "the dentist", "2026-10-15T09:00"},
                      DueCase{"submit the form on", at(10), "submit the form", nullptr},
                      DueCase{"  ...Buy milk!?  ", at(10), "Buy milk", nullptr},
                      DueCase{"tomorrow", at(10), "", "2026-10-15T09:00"},
                      DueCase{"Crème brûlée for Zoë at 5", at(10), "Crème brûlée for Zoë", "2026-10-14T17:00"}));

}  // namespace
}  // namespace zivo::tasks
