/*
 * Runs whole sentences through the parser at fixed moments and compares each proposal with the
 * expected one: title, due time, repeat, confidence, assumptions and the parts found in the text.
 * Most cases are table rows. Rows without a zone go through one parameterised test, and rows that
 * name a zone go through a second, which also checks that a one-off time is still ahead. The tests
 * outside the tables cover what one row cannot show: a parser with its own default time, agreement
 * with the recurrence code, random input and parsing on several threads.
 */
#include "app/reminders/parser/reminder_parser.h"
#include "app/reminders/model/recurrence.h"
#include "testing/app/wall_time.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace zivo::reminders {
namespace {

// Wednesday 17 June 2026, mid-afternoon.
constexpr const char* kNow = "2026-06-17T14:20:30.250";

// Rows fill the fields by position, so a row that sets a late field must also give those before
// it. A row with its own moment therefore writes nullptr for its parts first, and an alarm said at
// the usual moment spells out kNow before its true.
struct Example {
    const char* text;
    const char* title;
    const char* when;    // nullptr: no due time
    const char* repeat;  // the document form
    double confidence;
    // The names stand in the order in which the parser lists them, so
    // "rolledToNextYear,defaultTime" would fail if the two were swapped.
    const char* assumptions;  // names joined by ","
    // True when the words fix a day, which a length of time also does: "in 20 minutes" has a date,
    // "at 3" has none. A repeat on one weekday or on a day of the month has a date as well, while
    // "every weekday" and "every day" have none.
    bool hasDate;
    // Each offset pair is half-open and counts UTF-16 units of the input: "at 6" at 31-35 covers
    // the four units 31 to 34.
    const char* parts = nullptr;  // text forms joined by " "; nullptr: not checked
    const char* now = kNow;
    bool isAlarm = false;
};

// GoogleTest finds this overload through the namespace of Example and uses it to describe a row in
// its output; without it the row would be shown as raw bytes. The moment is printed too because
// some sentences occur in several rows, such as "dentist friday", which is said at four different
// times.
void PrintTo(const Example& example, std::ostream* os) {
    *os << example.text << " @ " << example.now;
}

// Joins the names in the parser's own order, without sorting, so that a row checks which
// assumptions were made and their order in one comparison. A parse that assumed nothing gives an
// empty string.
QString assumptionNames(const ParsedReminder& parsed) {
    QStringList names;
    for (const ParseAssumption assumption : parsed.assumptions()) {
        names.append(parseAssumptionName(assumption));
    }
    return names.join(u',');
}

// Uses the text form of each part, which holds its kind, its words and its offsets, for example
// (time "at 6" 31-35). One comparison therefore catches a wrong kind, a shifted range, and a
// missing or additional part.
QString partTexts(const ParsedReminder& parsed) {
    QStringList texts;
    for (const ParsedPart& part : parsed.parts()) {
        texts.append(part.toString());
    }
    return texts.join(u' ');
}

// Holds no state and only ties the parameter type to the test. Every table below that uses it runs
// the same test body, and the first macro argument, such as RelativeTimes, keeps the names of the
// tables apart, so a new table needs a prefix of its own.
class ReminderParserExamples : public ::testing::TestWithParam<Example> {};

// The checks are EXPECTs, so a row that fails in one field still reports all the others. That
// helps after a change to the rules, since a phrase that is no longer recognised usually alters
// title, time, confidence and parts together.
TEST_P(ReminderParserExamples, ProposeTheExpectedReminder) {
    const Example& e = GetParam();
    const ParsedReminder parsed = parseReminder(QString::fromUtf8(e.text), wall(e.now));

    EXPECT_EQ(parsed.text(), QString::fromUtf8(e.text));
    EXPECT_EQ(parsed.title(), QString::fromUtf8(e.title));
    // Both sides become text, with "none" for a missing time. An absent time is thus compared like
    // any other value, the optional is not dereferenced when empty, and a failure shows two
    // readable times.
    EXPECT_EQ(parsed.when() ? parsed.when()->toString() : QStringLiteral("none"),
              e.when ? QString::fromUtf8(e.when) : QStringLiteral("none"));
    // Compares the serialised text and not the JSON values, so the order of the keys and the lack
    // of spaces count: a row must write {"kind":"customDays","days":[1,4]} exactly so.
    EXPECT_EQ(QString::fromStdString(parsed.repeat().toJson().dump()), QString::fromUtf8(e.repeat));
    // Allows a difference of a few units in the last place, so a confidence reached by adding or
    // subtracting steps still matches the decimal written in the row.
    EXPECT_DOUBLE_EQ(parsed.confidence(), e.confidence);
    EXPECT_EQ(assumptionNames(parsed), QString::fromUtf8(e.assumptions));
    EXPECT_EQ(parsed.hasDate(), e.hasDate);
    EXPECT_EQ(parsed.isAlarm(), e.isAlarm);
    // Tests the pointer and not the text: a row that leaves the parts out skips this check, while
    // a row with an empty text demands that no part was found.
    if (e.parts) {
        EXPECT_EQ(partTexts(parsed), QString::fromUtf8(e.parts));
    }
}

// The document of a rule that does not repeat. It is expected for plain one-off sentences and also
// where a repeat was heard that no rule can hold, so those rows need the assumption names to tell
// the two apart.
constexpr const char* kOnce = R"({"kind":"none"})";

// The worked examples, then the edge cases of the recognisers, each as a whole
// parse seen from kNow unless the row says otherwise.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ReminderParserExamples,
    ::testing::Values(
        Example{"remind me to call mum tomorrow at 6", "Call mum", "2026-06-18T18:00:00.000", kOnce, 0.9, "assumedPm",
                true, R"((filler "remind me to" 0-12) (date "tomorrow" 22-30) (time "at 6" 31-35))"},
        Example{"Buy milk", "Buy milk", nullptr, kOnce, 0.3, "noDateOrTime", false, ""},
        Example{"tomorrow", "", "2026-06-18T09:00:00.000", kOnce, 0.3, "defaultTime", true},
        Example{"set an alarm for 7am", "Alarm", "2026-06-18T07:00:00.000", kOnce, 0.9, "rolledToTomorrow", false,
                R"((filler "set an alarm for" 0-16) (time "7am" 17-20))", kNow, true},
        Example{"set an alarm for 7am", "Alarm", "2026-06-17T07:00:00.000", kOnce, 0.9, "", false, nullptr,
                "2026-06-17T06:00:00.000", true},
        Example{"water plants every monday and thursday at 8am", "Water plants", "2026-06-18T08:00:00.000",
                R"({"kind":"customDays","days":[1,4]})", 0.95, "", false},
        Example{"pay rent on the 1st every month", "Pay rent", "2026-07-01T09:00:00.000",
                R"({"kind":"monthly","dayOfMonth":1})", 0.8, "defaultTime", true},
        Example{"stretch in 20 minutes", "Stretch", "2026-06-17T14:40:30.000", kOnce, 0.95, "", true},
        Example{"call Bob, at 3", "Call Bob", "2026-06-17T15:00:00.000", kOnce, 0.85, "assumedPm", false},
        Example{"buy milk. at 5", "Buy milk.", "2026-06-17T17:00:00.000", kOnce, 0.85, "assumedPm", false},
        Example{"call mum: at 5", "Call mum", "2026-06-17T17:00:00.000", kOnce, 0.85, "assumedPm", false},
        Example{"call mum later", "Call mum later", nullptr, kOnce, 0.3, "noDateOrTime", false},
        Example{"call mum tonight at 7", "Call mum", "2026-06-17T19:00:00.000", kOnce, 0.65, "dateInPast", true,
                nullptr, "2026-06-17T20:00:00.000"},
        Example{"tonight at 7", "", "2026-06-17T19:00:00.000", kOnce, 0.3, "dateInPast", true, nullptr,
                "2026-06-17T20:00:00.000"}));

// Hours and minutes are added to the moment itself, keeping its seconds but dropping the
// milliseconds: 14:20:30.250 plus 20 minutes is 14:40:30.000. Days and weeks only choose the date,
// so without a clock time they take 09:00 and the confidence falls from 0.95 to 0.8. Lengths out
// of range are no time at all: 10080 minutes, a full week, is accepted, but 200 hours, 0 minutes
// and a number of twenty digits stay in the title, as does the unit "months".
INSTANTIATE_TEST_SUITE_P(
    RelativeTimes, ReminderParserExamples,
    ::testing::Values(
        Example{"stretch in half an hour", "Stretch", "2026-06-17T14:50:30.000", kOnce, 0.95, "", true},
        Example{"stretch in an hour and a half", "Stretch", "2026-06-17T15:50:30.000", kOnce, 0.95, "", true},
        Example{"stretch in a couple of hours", "Stretch", "2026-06-17T16:20:30.000", kOnce, 0.95, "", true},
        Example{"stretch in 1.5 hours", "Stretch", "2026-06-17T15:50:30.000", kOnce, 0.95, "", true},
        Example{"stretch after 10 mins", "Stretch", "2026-06-17T14:30:30.000", kOnce, 0.95, "", true},
        Example{"stretch in twenty five minutes", "Stretch", "2026-06-17T14:45:30.000", kOnce, 0.95, "", true},
        Example{"stretch 3 hours from now", "Stretch", "2026-06-17T17:20:30.000", kOnce, 0.95, "", true},
        Example{"renew passport in 2 weeks", "Renew passport", "2026-07-01T09:00:00.000", kOnce, 0.8, "defaultTime",
                true},
        Example{"renew passport in 1.5 days at 10am", "Renew passport", "2026-06-19T10:00:00.000", kOnce, 0.95, "",
                true},
        Example{"call mum in 200 hours", "Call mum in 200 hours", nullptr, kOnce, 0.3, "noDateOrTime", false, ""},
        Example{"stretch in 10080 minutes", "Stretch", "2026-06-24T14:20:30.000", kOnce, 0.95, "", true},
        Example{"stretch in 0 minutes", "Stretch in 0 minutes", nullptr, kOnce, 0.3, "noDateOrTime", false, ""},
        Example{"stretch in 5 months", "Stretch in 5 months", nullptr, kOnce, 0.3, "noDateOrTime", false, ""},
        Example{"stretch in 99999999999999999999 days", "Stretch in 99999999999999999999 days", nullptr, kOnce, 0.3,
                "noDateOrTime", false, ""}));

// Days count from 1 for Monday to 7 for Sunday, and a range may wrap: "fri to mon" gives 1, 5, 6
// and 7. The set of days picks the rule: all seven become daily, Monday to Friday weekdays, a
// single day weekly, the others customDays. The first due time is the next match still ahead, so
// "monday and wednesday", said on Wednesday at 14:20 with 09:00 as the hour, starts on Monday the
// 22nd. A monthly 31 falls on 30 June yet keeps 31 in its rule.
INSTANTIATE_TEST_SUITE_P(
    Recurrences, ReminderParserExamples,
    ::testing::Values(
        Example{"standup every weekday", "Standup", "2026-06-18T09:00:00.000", R"({"kind":"weekdays"})", 0.7,
                "defaultTime", false},
        Example{"brunch on weekends", "Brunch", "2026-06-20T09:00:00.000", R"({"kind":"customDays","days":[6,7]})", 0.7,
                "defaultTime", false},
        Example{"gym mon-fri at 7am", "Gym", "2026-06-18T07:00:00.000", R"({"kind":"weekdays"})", 0.95, "", false},
        Example{"market fri to mon", "Market", "2026-06-19T09:00:00.000", R"({"kind":"customDays","days":[1,5,6,7]})",
                0.7, "defaultTime", false},
        Example{"swim every monday and wednesday", "Swim", "2026-06-22T09:00:00.000",
                R"({"kind":"customDays","days":[1,3]})", 0.7, "defaultTime", false},
        Example{"swim every mon, wed, fri, sat, sun, tue and thu", "Swim", "2026-06-18T09:00:00.000",
                R"({"kind":"daily"})", 0.7, "defaultTime", false},
        Example{"swim every monday", "Swim", "2026-06-22T09:00:00.000", R"({"kind":"weekly"})", 0.8, "defaultTime",
                true},
        Example{"swim mondays", "Swim", "2026-06-22T09:00:00.000", R"({"kind":"weekly"})", 0.8, "defaultTime", true},
        Example{"swim on monday", "Swim", "2026-06-22T09:00:00.000", kOnce, 0.8, "defaultTime", true},
        // A range of one day is no recurrence; the search goes on to the next rule.
        Example{"swim mon-mon and every friday", "Swim mon-mon", "2026-06-19T09:00:00.000", R"({"kind":"weekly"})", 0.8,
                "defaultTime", true},
        Example{"pills every day", "Pills", "2026-06-18T09:00:00.000", R"({"kind":"daily"})", 0.7, "defaultTime",
                false},
        Example{"pills daily", "Pills", "2026-06-18T09:00:00.000", R"({"kind":"daily"})", 0.7, "defaultTime", false},
        Example{"pills nightly", "Pills", "2026-06-18T09:00:00.000", R"({"kind":"daily"})", 0.7, "defaultTime", false},
        Example{"pills every evening", "Pills", "2026-06-17T19:00:00.000", R"({"kind":"daily"})", 0.8, "", false},
        Example{"pay rent on the 31st every month", "Pay rent", "2026-06-30T09:00:00.000",
                R"({"kind":"monthly","dayOfMonth":31})", 0.8, "defaultTime", true},
        Example{"birthday card on 5 march every year", "Birthday card", "2027-03-05T09:00:00.000",
                R"({"kind":"yearly","dayOfMonth":5})", 0.8, "rolledToNextYear,defaultTime", true},
        // The day word that precedes "evening" is part of the recurrence; the
        // evening still sets the hour.
        Example{"bins out every tuesday evening", "Bins out", "2026-06-23T19:00:00.000", R"({"kind":"weekly"})", 0.8,
                "", true, R"((repeat "every tuesday" 9-22) (time "evening" 23-30))"}));

// An hour without am or pm is read by its size: 3, 4, 5 and 6 become afternoon or evening hours
// and note assumedPm, while 7 stays in the morning. "quarter to 5" is judged by the hour it names,
// giving 16:45. A time already past at 14:20 moves to the next day, so "12pm" is noon on the 18th.
// Words around the hour override the guess: "5 in the morning" is 05:00 and "8 tonight" is 20:00.
INSTANTIATE_TEST_SUITE_P(
    ClockTimes, ReminderParserExamples,
    ::testing::Values(
        Example{"call at 7:30 pm", "Call", "2026-06-17T19:30:00.000", kOnce, 0.9, "", false},
        Example{"call at 13:30", "Call", "2026-06-18T13:30:00.000", kOnce, 0.9, "rolledToTomorrow", false},
        Example{"call 12am", "Call", "2026-06-18T00:00:00.000", kOnce, 0.9, "rolledToTomorrow", false},
        Example{"call 12pm", "Call", "2026-06-18T12:00:00.000", kOnce, 0.9, "rolledToTomorrow", false},
        Example{"call 3 p.m.", "Call", "2026-06-17T15:00:00.000", kOnce, 0.9, "", false},
        Example{"call at 7", "Call", "2026-06-18T07:00:00.000", kOnce, 0.9, "rolledToTomorrow", false},
        Example{"call at 5 in the morning", "Call", "2026-06-18T05:00:00.000", kOnce, 0.9, "rolledToTomorrow", false},
        Example{"call at 8 tonight", "Call", "2026-06-17T20:00:00.000", kOnce, 0.95, "", true},
        Example{"call quarter to 5", "Call", "2026-06-17T16:45:00.000", kOnce, 0.85, "assumedPm", false},
        Example{"call half past 7", "Call", "2026-06-18T07:30:00.000", kOnce, 0.9, "rolledToTomorrow", false},
        Example{"call at midnight", "Call", "2026-06-18T00:00:00.000", kOnce, 0.9, "rolledToTomorrow", false},
        Example{"call at 7 o’clock", "Call", "2026-06-18T07:00:00.000", kOnce, 0.9, "rolledToTomorrow", false},
        Example{"call at 25", "Call at 25", nullptr, kOnce, 0.3, "noDateOrTime", false, ""},
        Example{"call at 5 minutes", "Call at 5 minutes", nullptr, kOnce, 0.3, "noDateOrTime", false, ""},
        // A bare hour is refused only before a whole ordinal ending or unit;
        // a word that merely begins like one leaves the hour a time.
        Example{"call at 5 th", "Call at 5 th", nullptr, kOnce, 0.3, "noDateOrTime", false, ""},
        Example{"call at 5 min", "Call at 5 min", nullptr, kOnce, 0.3, "noDateOrTime", false, ""},
        Example{"meeting at 3 thursday", "Meeting", "2026-06-18T15:00:00.000", kOnce, 0.9, "assumedPm", true,
                R"((time "at 3" 8-12) (date "thursday" 13-21))"},
        Example{"call mum at 5 then cook dinner", "Call mum then cook dinner", "2026-06-17T17:00:00.000", kOnce, 0.85,
                "assumedPm", false, R"((time "at 5" 9-13))"},
        Example{"gym at 6 standup after", "Gym standup after", "2026-06-17T18:00:00.000", kOnce, 0.85, "assumedPm",
                false},
        Example{"pay at 4 daycare", "Pay daycare", "2026-06-17T16:00:00.000", kOnce, 0.85, "assumedPm", false},
        Example{"pay at 3rd", "Pay", "2026-07-03T09:00:00.000", kOnce, 0.8, "defaultTime", true,
                R"((date "3rd" 7-10))"}));

// Numbers are read day first: 5/3 is 5 March, and 3/15 is refused for want of a fifteenth month. A
// date without a year rolls forward once past, but a written year is kept and marked dateInPast.
// After an impossible date the search goes on, so 2026-02-30 stays in the title and 2026-07-02 is
// used. "next month" from 31 January stops at 28 February. A weekday may mean today while its hour
// is ahead: "friday" said on Friday at 08:00 is that day at 09:00, at 10:00 it is a week later,
// and "next friday" skips today in any case.
INSTANTIATE_TEST_SUITE_P(
    Dates, ReminderParserExamples,
    ::testing::Values(
        Example{"dentist 5/3", "Dentist", "2027-03-05T09:00:00.000", kOnce, 0.8, "rolledToNextYear,defaultTime", true},
        Example{"dentist 3/15", "Dentist 3/15", nullptr, kOnce, 0.3, "noDateOrTime", false},
        Example{"dentist 2026-02-30", "Dentist 2026-02-30", nullptr, kOnce, 0.3, "noDateOrTime", false},
        Example{"dentist 2026-02-30 or 2026-07-02", "Dentist 2026-02-30 or", "2026-07-02T09:00:00.000", kOnce, 0.8,
                "defaultTime", true},
        Example{"dentist 30 february or 5 march", "Dentist 30 february or", "2027-03-05T09:00:00.000", kOnce, 0.8,
                "rolledToNextYear,defaultTime", true},
        Example{"dentist on 2026-06-01 at 10", "Dentist", "2026-06-01T10:00:00.000", kOnce, 0.65, "dateInPast", true},
        Example{"dentist march 5th", "Dentist", "2027-03-05T09:00:00.000", kOnce, 0.8, "rolledToNextYear,defaultTime",
                true},
        Example{"dentist 5th of march", "Dentist", "2027-03-05T09:00:00.000", kOnce, 0.8,
                "rolledToNextYear,defaultTime", true},
        Example{"dentist june 20", "Dentist", "2026-06-20T09:00:00.000", kOnce, 0.8, "defaultTime", true},
        Example{"dentist the 15th", "Dentist", "2026-07-15T09:00:00.000", kOnce, 0.8, "defaultTime", true},
        Example{"dentist the 31st", "Dentist", "2026-07-31T09:00:00.000", kOnce, 0.8, "defaultTime", true},
        Example{"dentist next week", "Dentist", "2026-06-24T09:00:00.000", kOnce, 0.8, "defaultTime", true},
        Example{"dentist next month", "Dentist", "2026-07-17T09:00:00.000", kOnce, 0.8, "defaultTime", true},
        Example{"dentist next month", "Dentist", "2026-02-28T09:00:00.000", kOnce, 0.8, "defaultTime", true, nullptr,
                "2026-01-31T12:00:00.000"},
        Example{"tidy up this weekend", "Tidy up", "2026-06-20T09:00:00.000", kOnce, 0.8, "defaultTime", true},
        Example{"tidy up next weekend", "Tidy up", "2026-06-27T09:00:00.000", kOnce, 0.8, "defaultTime", true, nullptr,
                "2026-06-20T08:00:00.000"},
        Example{"dentist friday", "Dentist", "2026-06-19T09:00:00.000", kOnce, 0.8, "defaultTime", true},
        Example{"dentist friday", "Dentist", "2026-06-19T09:00:00.000", kOnce, 0.8, "defaultTime", true, nullptr,
                "2026-06-19T08:00:00.000"},
        Example{"dentist friday", "Dentist", "2026-06-26T09:00:00.000", kOnce, 0.8, "defaultTime", true, nullptr,
                "2026-06-19T10:00:00.000"},
        Example{"dentist next friday", "Dentist", "2026-06-26T09:00:00.000", kOnce, 0.8, "defaultTime", true, nullptr,
                "2026-06-19T08:00:00.000"},
        Example{"dentist fri", "Dentist fri", nullptr, kOnce, 0.3, "noDateOrTime", false},
        Example{"leap day party february 29", "Leap day party", "2028-02-29T09:00:00.000", kOnce, 0.8,
                "rolledToNextYear,defaultTime", true},
        Example{"call mum tomorrow evening", "Call mum", "2026-06-18T19:00:00.000", kOnce, 0.8, "", true,
                R"((date "tomorrow" 9-17) (time "evening" 18-25))"},
        Example{"call mum monday evening", "Call mum", "2026-06-22T19:00:00.000", kOnce, 0.8, "", true},
        // A part-of-day word alone is no time unless a day word comes just before.
        Example{"good evening call mum", "Good evening call mum", nullptr, kOnce, 0.3, "noDateOrTime", false, ""},
        Example{"call mum on sunday evening", "Call mum", "2026-06-21T19:00:00.000", kOnce, 0.8, "", true,
                R"((date "on sunday" 9-18) (time "evening" 19-26))"}));

// Repeats no rule can hold are not made into a silent one-off: the phrase
// leaves the title, the proposal says so and its confidence asks for a check.
INSTANTIATE_TEST_SUITE_P(
    RepeatsNoRuleHolds, ReminderParserExamples,
    ::testing::Values(Example{"remind me every other day at 8 to water the plants", "Water the plants",
                              "2026-06-18T08:00:00.000", kOnce, 0.6, "unsupportedRepeat,rolledToTomorrow", false,
                              R"((filler "remind me" 0-9) (repeat "every other day" 10-25) (time "at 8" 26-30))"},
                      Example{"drink water every 3 hours", "Drink water", nullptr, kOnce, 0.0,
                              "unsupportedRepeat,noDateOrTime", false, R"((repeat "every 3 hours" 12-25))"},
                      Example{"every 2 weeks on monday at 9 team sync", "Team sync", "2026-06-22T09:00:00.000", kOnce,
                              0.65, "unsupportedRepeat", true}));

// What users type: capitals, typographic apostrophes, emoji (two UTF-16 units
// each, so offsets after one are checked), fillers and alarms.
INSTANTIATE_TEST_SUITE_P(
    TypedText, ReminderParserExamples,
    ::testing::Values(
        Example{"Don’t forget to feed the cat Tomorrow morning", "Feed the cat", "2026-06-18T09:00:00.000", kOnce, 0.8,
                "", true, R"((filler "Don’t forget to" 0-15) (date "Tomorrow" 29-37) (time "morning" 38-45))"},
        Example{"😀 call mum at 5", "😀 call mum", "2026-06-17T17:00:00.000", kOnce, 0.85, "assumedPm", false,
                R"((time "at 5" 12-16))"},
        Example{"Please could you remind me to water the ferns 🌿 in 2 hours", "Water the ferns 🌿",
                "2026-06-17T16:20:30.000", kOnce, 0.95, "", true,
                R"((filler "Please could you" 0-16) (filler "remind me to" 17-29) (relative "in 2 hours" 49-59))"},
        Example{"Reminder: I need to call Ana", "Call Ana", nullptr, kOnce, 0.3, "noDateOrTime", false,
                R"((filler "Reminder:" 0-9) (filler "I need to" 10-19))"},
        Example{"I need to call Ana at 4", "Call Ana", "2026-06-17T16:00:00.000", kOnce, 0.85, "assumedPm", false},
        Example{"wake me up, alarm at 6:15am", "Wake me up, alarm", "2026-06-18T06:15:00.000", kOnce, 0.9,
                "rolledToTomorrow", false, nullptr, kNow, true},
        Example{"alarm tomorrow at 6am", "Alarm", "2026-06-18T06:00:00.000", kOnce, 0.95, "", true, nullptr, kNow,
                true},
        Example{"", "", nullptr, kOnce, 0.0, "noDateOrTime", false, ""},
        // A no-break space separates words like any other white space.
        Example{"call mum tomorrow at\u00A06", "Call mum", "2026-06-18T18:00:00.000", kOnce, 0.9, "assumedPm", true},
        // A long run of separators before a word is still tidied (and quickly).
        Example{"call, , , , , , , , , , , , , , , , , , , , , , , , , , , , , , mum at",
                "Call,,,,,,,,,,,,,,,,,,,,,,,,,,,,,, mum", nullptr, kOnce, 0.3, "noDateOrTime", false}));

// The parse of this sentence has three parts, the filler "remind me to", the date and the time.
// The highlights must drop the first and keep the order of the other two.
TEST(ReminderParser, HighlightsLeaveOutTheFillers) {
    const ParsedReminder parsed = parseReminder(QStringLiteral("remind me to call mum tomorrow at 6"), wall(kNow));
    QStringList kinds;
    // Only the kinds are compared here; the ranges and words of the same sentence are pinned by
    // the first worked example and by the text form test below.
    for (const ParsedPart& part : parsed.highlights()) {
        kinds.append(parsedPartKindName(part.kind));
    }
    EXPECT_EQ(kinds.join(u' '), QStringLiteral("date time"));
}

TEST(ReminderParser, ADateWithoutTimeTakesTheParsersDefaultTime) {
    // The tables call the free function parseReminder and get 09:00 for a date without a time.
    // This parser is built with 07:45, which shows that the hour comes from the object and is not
    // fixed in the rules.
    const ReminderParser parser{ClockTime(7, 45)};
    const ParsedReminder parsed = parser.parse(QStringLiteral("bins tomorrow"), wall(kNow));
    // Compares the optional directly with a time, so a parse without a due time fails the check
    // and nothing is dereferenced.
    EXPECT_EQ(parsed.when(), wall("2026-06-18T07:45:00.000"));
}

// A duration is real time: across the spring change "in 2 hours" from 00:30
// is 03:30 on the clock. Calendar days keep the wall-clock hour, and a time the
// clocks skip is kept as said: the zone moves only its instant.
TEST(ReminderParser, DurationsAreExactAndDaysKeepTheClockAcrossDaylightSaving) {
    // On 29 March 2026 London's clocks go from 01:00 straight to 02:00, so no clock shows 01:30
    // that morning and the day has 23 hours.
    const LocalZone zone = london();
    // Half an hour passes up to 01:00, the clock then shows 02:00, and the remaining hour and a
    // half ends at 03:30. Adding 2 to the clock reading would give 02:30, an hour too early.
    EXPECT_EQ(parseReminder(QStringLiteral("check oven in 2 hours"), wall("2026-03-29T00:30:00.000"), zone).when(),
              wall("2026-03-29T03:30:00.000"));
    // The day is counted on the calendar and the hour is then set to 08:00, so the lost hour does
    // not shift the result.
    EXPECT_EQ(parseReminder(QStringLiteral("check oven in 1 day at 8am"), wall("2026-03-28T12:00:00.000"), zone).when(),
              wall("2026-03-29T08:00:00.000"));
    // At noon 1:30am has passed, so the parse moves to the next day and lands in the gap. The
    // local time must stay 01:30, since a parser that wrote 02:30 would lose the hour the user
    // said.
    const auto skipped = parseReminder(QStringLiteral("check oven at 1:30am"), wall("2026-03-28T12:00:00.000"), zone);
    EXPECT_EQ(skipped.when(), wall("2026-03-29T01:30:00.000"));
    // The instant is where the gap is resolved: 01:30 with the winter offset of zero is 01:30 UTC,
    // which London's clocks then show as 02:30.
    EXPECT_EQ(zone.toInstant(*skipped.when()), utcInstant("2026-03-29T01:30")) << "02:30 BST";
    // Said later that day, it rolls to 01:30 the next day, which exists.
    EXPECT_EQ(parseReminder(QStringLiteral("check oven at 1:30am"), wall("2026-03-29T12:00:00.000"), zone).when(),
              wall("2026-03-30T01:30:00.000"));
}

// Sentences said around each change of the clocks, and "tonight" with a small
// hour, in three zones whatever TZ the run uses.
struct ZonedCase {
    // A name from the time zone database, which the machine running the tests must have, with the
    // rules for the year 2026 and later.
    const char* zone;
    const char* now;  // an offset names the later showing of a repeated time
    const char* text;
    // Carries an offset only when the due time is the second showing of a repeated hour:
    // "2026-10-25T01:00:00.000+00:00" is 01:00 after London's clocks went back. A plain time is
    // the first showing or the only one.
    const char* when;  // the document form
    // The defaults suit the commonest row, a one-off sentence in which nothing had to be assumed.
    // A row that expects an assumption must also write its repeat, kOnce included, because the
    // fields are filled by position.
    const char* repeat = kOnce;
    const char* assumptions = "";
};

// Names the zone and the moment besides the sentence, because the same words recur: "remind me in
// 45 minutes to stretch" stands in four rows that differ only in where and when it is said.
void PrintTo(const ZonedCase& c, std::ostream* os) {
    *os << c.zone << " " << c.text << " @ " << c.now;
}

// Separate from the first fixture because its rows hold a zone and leave out title, confidence and
// parts, which do not depend on the clocks.
class ZonedSentences : public ::testing::TestWithParam<ZonedCase> {};

TEST_P(ZonedSentences, ProposeTheMomentMeant) {
    const ZonedCase& c = GetParam();
    const LocalZone zone{QTimeZone(QByteArray(c.zone))};
    // The moment is read in the row's zone because a bare time can be ambiguous there:
    // "2026-10-25T01:30" in London occurs twice and stands for the first showing, while "+00:00"
    // picks the second.
    const auto now = LocalDateTime::parse(QString::fromLatin1(c.now), zone);
    // Stops the row here if its moment cannot be read, since the next lines dereference it.
    ASSERT_TRUE(now.has_value());
    const ParsedReminder parsed = parseReminder(QString::fromUtf8(c.text), *now, zone);
    EXPECT_EQ(parsed.when() ? parsed.when()->toString() : QStringLiteral("none"), QString::fromLatin1(c.when));
    EXPECT_EQ(QString::fromStdString(parsed.repeat().toJson().dump()), QString::fromUtf8(c.repeat));
    EXPECT_EQ(assumptionNames(parsed), QString::fromUtf8(c.assumptions));
    // A one-off that is already past would never be of use, so each such row must also lie ahead
    // of its moment. The zone has to do the comparing: 01:15 at +00:00 on 25 October comes after
    // the first 01:30 in London, although its clock reading is smaller. Repeating rows are left
    // out of this check and are compared by their first due time alone.
    if (parsed.when() && parsed.repeat().kind() == RepeatKind::none) {
        EXPECT_TRUE(zone.isAfter(*parsed.when(), *now)) << "still ahead";
    }
}

// The minutes are real time, so the reading jumps or falls back with the clocks. In London 00:50
// plus 20 minutes would be 01:10, which the spring change turns into 02:10. In autumn the first
// 01:30 plus 30 minutes is the second 01:00, written with its offset, and from the second 01:40
// the result is a plain 02:10 because that time occurs once. New York and Sydney change at other
// hours and, for Sydney, in opposite seasons, so a rule tied to one zone's dates would fail.
INSTANTIATE_TEST_SUITE_P(
    MinutesAcrossEachChange, ZonedSentences,
    ::testing::Values(ZonedCase{"Europe/London", "2026-03-29T00:50", "remind me in 20 minutes to stretch",
                                "2026-03-29T02:10:00.000"},
                      ZonedCase{"Europe/London", "2026-10-25T01:30", "remind me in 30 minutes to stretch",
                                "2026-10-25T01:00:00.000+00:00"},
                      ZonedCase{"Europe/London", "2026-10-25T01:40+00:00", "remind me in 30 minutes to stretch",
                                "2026-10-25T02:10:00.000"},
                      ZonedCase{"America/New_York", "2026-03-08T01:30", "remind me in 45 minutes to stretch",
                                "2026-03-08T03:15:00.000"},
                      ZonedCase{"America/New_York", "2026-11-01T01:30", "remind me in 45 minutes to stretch",
                                "2026-11-01T01:15:00.000-05:00"},
                      ZonedCase{"Australia/Sydney", "2026-04-05T02:30", "remind me in 45 minutes to stretch",
                                "2026-04-05T02:15:00.000+10:00"},
                      ZonedCase{"Australia/Sydney", "2026-10-04T01:30", "remind me in 45 minutes to stretch",
                                "2026-10-04T03:15:00.000"}));

// Said in the first pass of the hour the clocks repeat, a time of that hour
// already past is its coming second showing, not tomorrow's.
INSTANTIATE_TEST_SUITE_P(RepeatedHour, ZonedSentences,
                         ::testing::Values(ZonedCase{"Europe/London", "2026-10-25T01:30", "stretch at 1:15am",
                                                     "2026-10-25T01:15:00.000+00:00"},
                                           ZonedCase{"America/New_York", "2026-11-01T01:50", "stretch at 1:10am",
                                                     "2026-11-01T01:10:00.000-05:00"},
                                           // In the second pass it has passed both times.
                                           ZonedCase{"Europe/London", "2026-10-25T01:30+00:00", "stretch at 1:15am",
                                                     "2026-10-26T01:15:00.000", kOnce, "rolledToTomorrow"}));

// A daily time the clocks skip is kept: the first due is the skipped 02:30
// (which fires at 03:30), and every day after is 02:30 again.
INSTANTIATE_TEST_SUITE_P(
    SkippedDailyTimes, ZonedSentences,
    ::testing::Values(ZonedCase{"America/New_York", "2026-03-07T12:00", "remind me every day at 2:30am to check",
                                "2026-03-08T02:30:00.000", R"({"kind":"daily"})"},
                      ZonedCase{"Europe/London", "2026-03-28T12:00", "remind me every day at 1:30am to check",
                                "2026-03-29T01:30:00.000", R"({"kind":"daily"})"},
                      ZonedCase{"Australia/Sydney", "2026-10-03T12:00", "remind me every day at 2:30am to check",
                                "2026-10-04T02:30:00.000", R"({"kind":"daily"})"}));

// "tonight" with an hour from 1 to 5 is after midnight: later this night when
// said after midnight, tomorrow's date when said in the evening.
INSTANTIATE_TEST_SUITE_P(
    TonightAfterMidnight, ZonedSentences,
    ::testing::Values(
        ZonedCase{"Europe/London", "2026-06-17T00:30", "remind me at 1:30 tonight to take pills",
                  "2026-06-17T01:30:00.000"},
        ZonedCase{"Europe/London", "2026-06-17T20:00", "remind me at 1:30 tonight to take pills",
                  "2026-06-18T01:30:00.000"},
        ZonedCase{"Europe/London", "2026-06-17T23:59", "remind me at 1:30 tonight to take pills",
                  "2026-06-18T01:30:00.000"},
        ZonedCase{"America/New_York", "2026-06-17T00:30", "remind me at 5 tonight to take pills",
                  "2026-06-17T05:00:00.000"},
        ZonedCase{"America/New_York", "2026-06-17T20:00", "remind me at 5 tonight to take pills",
                  "2026-06-18T05:00:00.000"},
        ZonedCase{"America/New_York", "2026-06-17T23:59", "take pills tonight at 1am", "2026-06-18T01:00:00.000"},
        ZonedCase{"Australia/Sydney", "2026-06-17T00:30", "take pills tonight at 2:15", "2026-06-17T02:15:00.000"},
        ZonedCase{"Australia/Sydney", "2026-06-17T20:00", "take pills tonight at 2:15", "2026-06-18T02:15:00.000"},
        ZonedCase{"Australia/Sydney", "2026-06-17T23:59", "take pills at midnight tonight", "2026-06-18T00:00:00.000"},
        // 6 and later stay in the evening.
        ZonedCase{"Europe/London", "2026-06-17T12:00", "remind me at 6 tonight to take pills",
                  "2026-06-17T18:00:00.000"},
        // Said on the evening before the clocks go forward, the small hour
        // is the skipped one, which fires an hour later.
        ZonedCase{"Europe/London", "2026-03-28T23:59", "remind me at 1:30 tonight to take pills",
                  "2026-03-29T01:30:00.000"}));

// A yearly 29 February falls on the 28th in common years, in the parse as in
// every occurrence after it.
INSTANTIATE_TEST_SUITE_P(
    LeapDay, ZonedSentences,
    ::testing::Values(ZonedCase{"Europe/London", "2028-02-29T10:00", "every year on february 29 at 9 call gran",
                                "2029-02-28T09:00:00.000", R"({"kind":"yearly","dayOfMonth":29})", "rolledToNextYear"},
                      ZonedCase{"America/New_York", "2028-02-01T10:00", "every year on february 29 at 9 call gran",
                                "2028-02-29T09:00:00.000", R"({"kind":"yearly","dayOfMonth":29})"},
                      ZonedCase{"Australia/Sydney", "2027-01-10T10:00", "every year on 29 feb at 9 call gran",
                                "2027-02-28T09:00:00.000", R"({"kind":"yearly","dayOfMonth":29})"},
                      // Said once, February 29 waits for a leap year.
                      ZonedCase{"Europe/London", "2028-03-01T10:00", "on february 29 at 9 call gran",
                                "2032-02-29T09:00:00.000", kOnce, "rolledToNextYear"}));

// The parser works out the first due time itself, while later ones come from nextOccurrence. If
// the two treated 29 February differently, a reminder would move after its first firing, so both
// must give the same answer for the same moment.
TEST(ReminderParser, AYearlyLeapDayAgreesWithItsNextOccurrence) {
    const LocalZone zone = london();
    // The three moments reach different branches. On 29 February 2028 at 10:00 the 09:00 has
    // passed and the next is 28 February 2029; from June 2027 it is the real leap day in 2028;
    // from the last evening of 2031 it is the one in 2032.
    for (const char* now : {"2028-02-29T10:00", "2027-06-01T12:00", "2031-12-31T23:00"}) {
        const ParsedReminder parsed =
            parseReminder(QStringLiteral("every year on february 29 at 9 call gran"), wall(now), zone);
        ASSERT_TRUE(parsed.when().has_value());
        // The rule stores the day 29 but no month or hour, so these come from the starting time.
        // It lies in 2024 because 29 February exists only in a leap year, and before all three
        // moments so that nextOccurrence has to search forward from it.
        const LocalDateTime said = LocalDateTime::fromFields(2024, 2, 29, 9, 0);
        EXPECT_EQ(parsed.when(), nextOccurrence(parsed.repeat(), said, wall(now), zone)) << now;
    }
}

// Whatever is typed, the parser answers, every part lies inside the input and
// carries the input's characters there, and the confidence stays in range.
TEST(ReminderParser, AnyTextGivesAWellFormedProposal) {
    // The pieces are fragments the recognisers look for, mixed with punctuation and symbols, so
    // random rows often come close to a real phrase such as "at half past 12" without being one.
    // The no-break space is inside a piece, so splitting at plain spaces keeps it.
    const QString alphabet = QStringLiteral(
        "at in on every 1 2 12 : / - . , ; pm am tonight monday march 5th "
        "’😀\u00A0–—&@ 0 9 half past to day week month year the of six twelve oh forty-five o'clock quarter");
    QStringList pieces = alphabet.split(u' ');
    pieces.append(QString(QChar(0xD800)));  // a lone surrogate
    // The seed is fixed and the standard defines this generator's output, so every run tries the
    // same 2000 texts and a failure can be repeated. Changing the pieces, their order or the
    // number of draws changes every text that follows.
    std::mt19937 random(20260617);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        // Gives 0 to 11 pieces, so the empty text is among the inputs.
        const int count = int(random() % 12);
        for (int i = 0; i < count; ++i) {
            text += pieces[int(random() % pieces.size())];
            // About a third of the gaps are two spaces wide. The gap follows its piece, so each
            // text that is not empty also ends in white space, which offsets and title tidying
            // must cope with.
            text += (random() % 3 == 0) ? QStringLiteral("  ") : QStringLiteral(" ");
        }
        const ParsedReminder parsed = parseReminder(text, wall(kNow));
        // Stops at the first bad text and prints it, so one fault does not repeat through the
        // remaining rounds.
        ASSERT_GE(parsed.confidence(), 0.0) << qPrintable(text);
        ASSERT_LE(parsed.confidence(), 1.0) << qPrintable(text);
        qsizetype lastStart = 0;
        for (const ParsedPart& part : parsed.parts()) {
            // Asks that parts come in order of their start, cover at least one unit and end within
            // the text. It must come before the next check, which cuts the text with these
            // offsets.
            ASSERT_TRUE(part.start >= lastStart && part.start < part.end && part.end <= text.size())
                << qPrintable(text);
            // Ties the words of a part to its range in the original input, counted in UTF-16
            // units. A parser that counted an emoji as one unit, or took offsets from a tidied
            // copy of the text, would fail here.
            ASSERT_EQ(part.text, text.mid(part.start, part.end - part.start)) << qPrintable(text);
            lastStart = part.start;
        }
    }
}

// Pins the whole text form, including the order of its fields, the confidence with two decimals
// and the half-open ranges, because other tests compare parts by their text and would change with
// it.
TEST(ReminderParser, TextFormShowsTheProposal) {
    const ParsedReminder parsed = parseReminder(QStringLiteral("remind me to call mum tomorrow at 6"), wall(kNow));
    EXPECT_EQ(
        parsed.toString(),
        QStringLiteral("ParsedReminder(\"Call mum\", when: 2026-06-18T18:00:00.000, Repeat(none), confidence: 0.90, "
                       "parts: [(filler \"remind me to\" 0-12), (date \"tomorrow\" 22-30), (time \"at 6\" 31-35)], "
                       "assumptions: [assumedPm])"));
}

// The parser runs on background threads: several parsing at once, in a zone
// with daylight saving and on the eve of its spring change, give each the
// answers one thread gives.
TEST(ReminderParser, ParsesFromSeveralThreadsAtOnce) {
    // The sentences lead to different recognisers, among them dates, weekday lists, monthly and
    // yearly repeats, lengths of time and plain text, so threads that run together are busy in
    // different places.
    const QStringList sentences{
        QStringLiteral("remind me to call mum tomorrow at 1:30"),
        QStringLiteral("water plants every monday and thursday at 8am"),
        QStringLiteral("pay rent on the 1st every month"),
        QStringLiteral("stretch in 20 minutes"),
        QStringLiteral("gym mon-fri at 6:30am"),
        QStringLiteral("bins out tonight"),
        QStringLiteral("dentist on 2026-10-25 at 1:30"),
        QStringLiteral("mum's birthday on 5 march every year"),
        QStringLiteral("Buy milk"),
        QStringLiteral("call Bob next tuesday at half past 1"),
    };
    // Ninety minutes before London's clocks go forward, so dates that start from "tomorrow" fall
    // on the day of the change.
    const LocalDateTime now = wall("2026-03-28T23:30");
    const LocalZone zone = london();
    // The reference answers are computed on this thread before any other starts. From then on the
    // sentences, the moment, the zone and these answers are only read, so they need no lock.
    std::vector<Json> expected;
    for (const QString& text : sentences) {
        expected.push_back(parseReminder(text, now, zone).toJson());
    }

    // Atomic because all threads may add to it. The threads only count differences, and the one
    // check on the total is made after they have finished.
    std::atomic<int> differing = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        // The shared values are captured by reference and outlive the threads, which are joined
        // below. t is copied because the loop goes on changing it while the threads run.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                for (qsizetype i = 0; i < sentences.size(); ++i) {
                    // Each thread starts at its own index and wraps round: thread 5 begins with
                    // sentence 5 and ends its round with sentence 4. Threads thus tend to parse
                    // different sentences at the same time, and the answer is looked up by the
                    // same shifted index. In all, 6 threads times 50 rounds times 10 sentences
                    // make 3000 parses.
                    const qsizetype at = (i + t) % sentences.size();
                    if (parseReminder(sentences[at], now, zone).toJson() != expected[std::size_t(at)]) {
                        ++differing;
                    }
                }
            }
        });
    }
    // Joining must come before the count is read, so that it is final, and before the vector is
    // destroyed, because destroying a thread that is still joinable ends the program.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace zivo::reminders
