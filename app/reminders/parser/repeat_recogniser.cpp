/*
 * Finds a recurrence phrase in the working text of a ParseBuffer and turns it into a RepeatResult.
 * parseRepeat tries its patterns in a fixed order and returns at the first one accepted, taking
 * the words as a repeat part. Cue checks stand in front of the searches, so a pattern runs only
 * when the text may hold its words. Weekday phrases go through two helpers, a range and then a
 * list, whose day numbers repeatForDays turns into a rule.
 */
#include "app/reminders/parser/repeat_recogniser.h"

#include "app/reminders/parser/parser_pattern.h"
#include "app/reminders/parser/parser_words.h"

#include <algorithm>

namespace zivo::reminders {
namespace {

// Weekdays of the day words in `words`, each once, in order of appearance;
// `count` is the number of day words, repeats included.
QList<int> weekdaysIn(QStringView words, int& count) {
    // No word boundary is needed in front: the caller passes the day group of the list pattern,
    // which holds only day words and separators.
    static const ParserPattern dayWord(
        R"((?:mondays?|mon|tuesdays?|tues|tue|wednesdays?|weds|wed|thursdays?|thurs|thur|thu|fridays?|fri|saturdays?|sat|sundays?|sun)\b)");
    QList<int> days;
    count = 0;
    // A part of a working text that patterns matched, so valid UTF-16.
    ParserPattern::Matches it = dayWord.globalMatch(words, ParserPattern::Subject::knownValid);
    for (PatternMatch m = it.next(); m.hasMatch(); m = it.next()) {
        ++count;
        // "mon, monday and tue" gives the days {1, 2} with a count of 3, so the caller can tell a
        // repeated day from a lone one.
        if (const std::optional<int> day = weekdayOf(m.capturedView()); day && !days.contains(*day)) {
            days.append(*day);
        }
    }
    return days;
}

// `searchFrom` is where the search for day words starts (see
// dayWordSearchStart).
std::optional<RepeatResult> weekdayRange(ParseBuffer& buffer, qsizetype searchFrom) {
    static const ParserPattern range(
        R"(\b(?:(?:every|each|on|from)\s+)?((?:mondays?|mon|tuesdays?|tues|tue|wednesdays?|weds|wed|thursdays?|thurs|thur|thu|fridays?|fri|saturdays?|sat|sundays?|sun))\s*(?:-|–|to|through|thru|until)\s*((?:mondays?|mon|tuesdays?|tues|tue|wednesdays?|weds|wed|thursdays?|thurs|thur|thu|fridays?|fri|saturdays?|sat|sundays?|sun))\b)");
    const auto days = [](const PatternMatch& m) -> std::optional<RepeatResult> {
        const std::optional<int> from = weekdayOf(m.capturedView(1));
        const std::optional<int> to = weekdayOf(m.capturedView(2));
        if (!from || !to || *from == *to) {
            return std::nullopt;  // a range of one day says no recurrence
        }
        QList<int> inRange;
        // Walks forward from the first day and wraps after Sunday: "fri to mon" gives 5, 6, 7,
        // then 7 % 7 + 1 = 1, and stops. The loop ends only at the last day, so both ends must lie
        // in 1..7.
        for (int day = *from;; day = day % 7 + 1) {
            inRange.append(day);
            if (day == *to) {
                break;
            }
        }
        return RepeatResult{repeatForDays(inRange), std::nullopt, std::nullopt};
    };
    return buffer.takeFirstAccepted(range, ParsedPartKind::repeat, days, searchFrom);
}

// Reads one or more day words joined by commas, "and", "&", "/" or plain spaces. Two different
// days make a set; a single day is a recurrence only if its wording says so.
std::optional<RepeatResult> weekdayList(ParseBuffer& buffer, qsizetype searchFrom) {
    static const ParserPattern list(
        R"(\b(?:(every|each|on)\s+)?((?:(?:mondays?|mon|tuesdays?|tues|tue|wednesdays?|weds|wed|thursdays?|thurs|thur|thu|fridays?|fri|saturdays?|sat|sundays?|sun))\b(?:(?:\s*,\s*(?:and\s+)?|\s*,?\s+and\s+|\s*&\s*|\s*/\s*|\s+)(?:(?:mondays?|mon|tuesdays?|tues|tue|wednesdays?|weds|wed|thursdays?|thurs|thur|thu|fridays?|fri|saturdays?|sat|sundays?|sun))\b)*))");
    const auto days = [](const PatternMatch& m) -> std::optional<RepeatResult> {
        int count = 0;
        const QStringView words = m.capturedView(2);
        const QList<int> listed = weekdaysIn(words, count);
        // Both numbers are checked because "mon and monday" counts two words but lists one day. It
        // fails here and in the test below, so it is declined.
        if (count >= 2 && listed.size() >= 2) {
            return RepeatResult{repeatForDays(listed), std::nullopt, std::nullopt};
        }
        const QStringView every = m.capturedView(1);
        // "every monday" and "mondays" repeat weekly, while "monday" and "on monday" are declined
        // and stay in the text. The ending "days" tells the plural, since "monday" ends in "day".
        if (count == 1 && listed.size() == 1 && (every == u"every" || every == u"each" || words.endsWith(u"days"))) {
            return RepeatResult{Repeat::weekly(), listed.front(), std::nullopt};
        }
        return std::nullopt;
    };
    return buffer.takeFirstAccepted(list, ParsedPartKind::repeat, days, searchFrom);
}

}  // namespace

Repeat repeatForDays(const QList<int>& days) {
    if (days.size() == 7) {
        return Repeat::daily();
    }
    if (days.size() == 5 && std::all_of(days.begin(), days.end(), [](int d) { return d >= 1 && d <= 5; })) {
        return Repeat::weekdays();
    }
    return Repeat::customDays(days);
}

// The order decides which phrase wins when there are several: in "daily on weekdays" the weekday
// rule is taken and "daily" stays in the working text.
RepeatResult parseRepeat(ParseBuffer& buffer) {
    static const ParserPattern weekdaysRule(
        R"(\b(?:(?:every|each)\s+(?:single\s+)?(?:week\s*days?)|(?:on\s+)?weekdays)\b)");
    // The singular needs "every" or "each" before it, so "this weekend" is not read as a repeat.
    static const ParserPattern weekendsRule(R"(\b(?:(?:every|each)\s+weekend|(?:on\s+)?weekends)\b)");
    // Group 1 is set only by forms such as "every evening"; "daily" and "nightly" match without
    // it.
    static const ParserPattern dailyRule(
        R"(\b(?:(?:every|each)\s+(?:single\s+)?day|everyday|daily|nightly|(?:every|each)\s+(morning|afternoon|evening|night))\b)");
    static const ParserPattern weeklyRule(R"(\b(?:(?:every|each)\s+week|weekly|once\s+a\s+week)\b)");
    // A leading "of" belongs to the match, so "the 15th of every month" leaves just "the 15th"
    // behind.
    static const ParserPattern monthlyRule(R"(\b(?:(?:of\s+)?(?:every|each)\s+month|monthly|once\s+a\s+month)\b)");
    static const ParserPattern yearlyRule(R"(\b(?:(?:every|each)\s+year|yearly|annually|once\s+a\s+year)\b)");

    static const ParserPattern unsupportedRule(
        R"(\b(?:every|each)\s+(?:other|\d+|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve)\s+(?:minutes?|mins?|hours?|hrs?|days?|weeks?|months?|years?)\b)");

    const TextCues& cues = buffer.cues();
    // This goes first so that the interval outranks other phrases. In "every 2 weeks on monday and
    // friday" the weekday list would otherwise be accepted and the two-week interval lost.
    if (cues.mayHoldAny({u"every", u"each"})) {
        if (const auto m = buffer.first(unsupportedRule)) {
            buffer.take(*m, ParsedPartKind::repeat);
            return {Repeat::none(), std::nullopt, std::nullopt, true};
        }
    }
    // The one cue serves both the weekday rule here and the weekly rule further down, as
    // "weekdays", "weekly" and "once a week" all contain it.
    const bool week = cues.mayHold(u"week");
    if (week && cues.mayHold(u"day")) {
        if (const auto m = buffer.first(weekdaysRule)) {
            buffer.take(*m, ParsedPartKind::repeat);
            return {Repeat::weekdays(), std::nullopt, std::nullopt};
        }
    }
    if (cues.mayHold(u"weekend")) {
        if (const auto m = buffer.first(weekendsRule)) {
            buffer.take(*m, ParsedPartKind::repeat);
            return {Repeat::customDays({6, 7}), std::nullopt, std::nullopt};
        }
    }
    // Both weekday patterns lead with at most one word. A range that is not
    // taken leaves the text as it was, so the list searches from the same place.
    if (mayHoldDayWord(cues)) {
        if (const std::optional<qsizetype> from = dayWordSearchStart(buffer.working(), 1)) {
            if (std::optional<RepeatResult> range = weekdayRange(buffer, *from)) {
                return *range;
            }
            if (std::optional<RepeatResult> list = weekdayList(buffer, *from)) {
                return *list;
            }
        }
    }
    // "everyday" is covered by the cue "every", but "daily" and "nightly" contain neither "every"
    // nor "each" and need cues of their own.
    if (cues.mayHoldAny({u"every", u"each", u"daily", u"nightly"})) {
        if (const auto m = buffer.first(dailyRule)) {
            const std::optional<DayPart> dayPart = dayPartFromWord(m->capturedView(1));
            buffer.take(*m, ParsedPartKind::repeat);
            return {Repeat::daily(), std::nullopt, dayPart};
        }
    }
    if (week) {
        if (const auto m = buffer.first(weeklyRule)) {
            buffer.take(*m, ParsedPartKind::repeat);
            return {Repeat::weekly(), std::nullopt, std::nullopt};
        }
    }
    if (cues.mayHold(u"month")) {
        if (const auto m = buffer.first(monthlyRule)) {
            buffer.take(*m, ParsedPartKind::repeat);
            return {Repeat::monthly(), std::nullopt, std::nullopt};
        }
    }
    // "yearly" contains "year", but "annually" does not, so it has to be named too.
    if (cues.mayHoldAny({u"year", u"annually"})) {
        if (const auto m = buffer.first(yearlyRule)) {
            buffer.take(*m, ParsedPartKind::repeat);
            return {Repeat::yearly(), std::nullopt, std::nullopt};
        }
    }
    return {Repeat::none(), std::nullopt, std::nullopt};
}

}  // namespace zivo::reminders
