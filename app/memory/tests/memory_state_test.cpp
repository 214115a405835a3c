/*
 * Covers how a backend answer becomes a MemoryState and how that state, report answers and
 * calendar days are put into words. Times are built from local fields in the system zone and read
 * back in the same zone, so the expected labels hold wherever the tests run. The day tests use
 * year ends and clock changes to show that dates are counted on the calendar, not in blocks of 24
 * hours.
 */
#include "app/memory/memory_state.h"

#include "app/memory/memory_item.h"

#include <gtest/gtest.h>

namespace zivo::memory {
namespace {

using std::chrono::days;

const LocalZone& zone() {
    return LocalZone::system();
}

// Epoch seconds for a local wall-clock time, the form in which the state carries its times.
double at(int y, int mo, int d, int h, int mi) {
    return epochOf(zone().dateTime(y, mo, d, h, mi), zone());
}

TEST(MemoryState, ReadsSettingsLeniently) {
    // Nearly every field here has the wrong type, to show that a bad value costs that field alone
    // and the rest is still read.
    const MemoryState odd = MemoryState::read(Json{{"settings",
                                                    {{"enabled", "true"},
                                                     {"use_ai", nullptr},
                                                     {"retention_days", 30.7},
                                                     {"paused_until", "later"},
                                                     {"evening_time", 2000}}},
                                                   {"segments_today", "12"},
                                                   {"ai", "none"}});
    // Needs a real true; the text "true" does not switch Memory on.
    EXPECT_FALSE(odd.enabled);
    EXPECT_TRUE(odd.useAi);  // anything but false
    // The fraction is cut off, not rounded: 30.7 gives 30.
    EXPECT_EQ(odd.retentionDays, 30);
    EXPECT_FALSE(odd.pausedUntil);
    EXPECT_EQ(odd.eveningTime, QStringLiteral("20:00"));
    EXPECT_EQ(odd.segmentsToday, 0);
    // "ai" is text where an object is expected, so the cap falls back to its default.
    EXPECT_EQ(odd.aiCap, 60);
    EXPECT_FALSE(MemoryState::read(Json{{"settings", {{"use_ai", false}}}}).useAi);
    // An answer that is no object at all still gives a usable state made of defaults.
    EXPECT_EQ(MemoryState::read(Json::array()).privacyLine,
              QStringLiteral("Zivo sends the saved text to OpenAI to find your important tasks."));
}

// The label depends on how far off the end of the pause is: time alone for today, "tomorrow" for
// the next day, day and month beyond that. In the first row, off wins over a pause that is still
// ahead.
TEST(MemoryState, StatusLineAndIndicator) {
    const LocalDateTime now = zone().dateTime(2026, 3, 4, 16, 0);
    const double nowSeconds = epochOf(now, zone());
    struct Case {
        Json settings;
        Json extra;
        const char* line;
        const char* indicator;
    };
    const Case cases[] = {
        {{{"enabled", false}, {"paused_until", at(2026, 3, 5, 6, 0)}}, {}, "Memory off · nothing is saved", "off"},
        {{{"enabled", true}, {"paused_until", at(2026, 3, 5, 6, 0)}},
         {{"segments_today", 12}, {"last_report", at(2026, 3, 4, 15, 40)}},
         "Memory paused until tomorrow 06:00 · 12 heard today · Report 15:40",
         "paused"},
        {{{"enabled", true}, {"paused_until", at(2026, 3, 4, 17, 5)}},
         {},
         "Memory paused until 17:05 · 0 heard today",
         "paused"},
        {{{"enabled", true}, {"paused_until", at(2026, 3, 7, 8, 0)}},
         {},
         "Memory paused until 7/3 08:00 · 0 heard today",
         "paused"},
        // A pause that ran out counts as none.
        {{{"enabled", true}, {"paused_until", at(2026, 3, 4, 14, 0)}},
         {{"segments_today", 3}},
         "Memory on · 3 heard today",
         "on"},
    };
    for (const Case& c : cases) {
        // A row written with {} holds null, so it is replaced by an empty object before the
        // settings are added.
        Json state = c.extra.is_object() ? c.extra : Json::object();
        state["settings"] = c.settings;
        const MemoryState s = MemoryState::read(state);
        EXPECT_EQ(memoryStatusLine(s, now, zone()), QString::fromUtf8(c.line));
        EXPECT_EQ(s.indicator(nowSeconds), QString::fromUtf8(c.indicator)) << c.line;
    }
}

// A known reason decides the line even when counts come with it, as in the "cap" row. An unknown
// reason falls through to the counts, where a value that is no number reads as 0.
TEST(MemoryState, ReportLines) {
    const std::pair<Json, const char*> cases[] = {
        {{{"reason", "nothing_new"}}, "Nothing new to look at."},
        {{{"reason", "ai_off"}}, "The AI report is off."},
        {{{"reason", "no_key"}}, "Add an OpenAI key to make the report."},
        {{{"reason", "cap"}, {"added", 2}, {"calls", 1}}, "Today’s AI limit is reached. The text is kept."},
        {{{"reason", "ai_failed"}}, "OpenAI didn’t answer. I’ll try again later."},
        {{{"reason", "off"}}, "Memory is off."},
        {{{"added", 3}, {"updated", 1}}, "Report updated: 3 new, 1 updated."},
        {{{"reason", "weird"}, {"added", "many"}}, "Report updated: 0 new, 0 updated."},
    };
    for (const auto& [answer, line] : cases) EXPECT_EQ(reportLine(answer), QString::fromUtf8(line)) << answer.dump();
}

// The zone of the run decides when the clocks change; calendar days never
// move with them.
TEST(MemoryDays, TomorrowAndYesterdayAreCalendarDays) {
    // tomorrowMorning returns epoch seconds; turning them back into local fields lets the checks
    // compare wall-clock times.
    const auto tomorrow = [](int y, int mo, int d, int h) {
        return zone().fromInstant(Instant(std::chrono::duration_cast<Microseconds>(
            std::chrono::duration<double>(tomorrowMorning(zone().dateTime(y, mo, d, h), zone())))));
    };
    EXPECT_EQ(tomorrow(2026, 12, 31, 23), LocalDateTime::fromFields(2027, 1, 1, 6));
    EXPECT_EQ(tomorrow(2026, 2, 28, 0), LocalDateTime::fromFields(2026, 3, 1, 6));
    // The night the clocks go forward in Europe, and the one they go back.
    EXPECT_EQ(tomorrow(2026, 3, 28, 23), LocalDateTime::fromFields(2026, 3, 29, 6));
    // This day has 25 hours where clocks go back, so midnight plus 24 hours would still fall on
    // the 25th.
    EXPECT_EQ(tomorrow(2026, 10, 25, 0), LocalDateTime::fromFields(2026, 10, 26, 6));

    // The half hour past midnight is dropped, so the subtractions below step over whole dates.
    const auto sunday = dayOf(LocalDateTime::fromFields(2026, 3, 29, 0, 30));
    EXPECT_EQ(memoryDayTitle(sunday - days(1), sunday), QStringLiteral("Yesterday"));
    EXPECT_EQ(memoryDayTitle(sunday - days(2), sunday), QStringLiteral("27/3/2026"));
    EXPECT_EQ(memoryDayTitle(sunday, sunday), QStringLiteral("Today"));
    // Six hours and a minute apart, yet "tomorrow", because the date decides and not the distance.
    EXPECT_EQ(untilLabel(LocalDateTime::fromFields(2026, 3, 30, 6), LocalDateTime::fromFields(2026, 3, 29, 23, 59)),
              QStringLiteral("tomorrow 06:00"));
}

TEST(MemoryDays, PickerStartsInsideTheKeptDays) {
    const auto today = dayOf(LocalDateTime::fromFields(2026, 3, 10));
    // Seven kept days include today, so the first is six days back, 4 March. A day 20 days back is
    // moved up to it.
    EXPECT_EQ(pickerStart(today - days(20), today, 7), today - days(6));
    EXPECT_EQ(pickerStart(today - days(3), today, 7), today - days(3));
    // A day still to come is brought back to today.
    EXPECT_EQ(pickerStart(today + days(2), today, 7), today);
    EXPECT_EQ(firstKeptDay(today, 1), today);
    // Zero is treated like one day, so today can always be picked.
    EXPECT_EQ(firstKeptDay(today, 0), today);
    // The count is capped at 3660 days with today included, which keeps a huge setting from
    // overflowing the date arithmetic.
    EXPECT_EQ(firstKeptDay(today, std::numeric_limits<qint64>::max()), today - days(3659));
}

// An hour that does not read gives 20:00 as a whole, while a bad minute becomes 0 and keeps the
// hour.
TEST(MemoryDays, EveningClock) {
    EXPECT_EQ(eveningClock(QStringLiteral("21:15")), std::make_pair(21, 15));
    EXPECT_EQ(eveningClock(QStringLiteral("late")), std::make_pair(20, 0));
    EXPECT_EQ(eveningClock(QStringLiteral("19:xx")), std::make_pair(19, 0));
    EXPECT_EQ(eveningClock(QStringLiteral("18")), std::make_pair(18, 18));
}

}  // namespace
}  // namespace zivo::memory
