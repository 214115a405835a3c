/*
 * Finds one date phrase in the working text, turns it into a SpokenDate and takes its span out of
 * the buffer. The rules run in a fixed order and the first that succeeds ends the search: today
 * and tomorrow, dates in digits, next week or month, weekends, then weekday names. Cheap cue
 * checks skip patterns that cannot match. Numbered months and days pass through range checks, so
 * an impossible date is refused and its text left for the later rules.
 */
#include "app/reminders/parser/date_recogniser.h"

#include "app/reminders/model/recurrence.h"
#include "app/reminders/parser/parser_pattern.h"
#include "app/reminders/parser/parser_words.h"

namespace zivo::reminders {
namespace {

// The month is checked first, so daysInMonth is only asked about months 1 to 12. 2026-02-29 is
// refused, as that February has 28 days.
std::optional<SpokenDate> absoluteDate(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    return SpokenDate{DateKind::absolute, 0, year, month, day, std::nullopt, false};
}

std::optional<SpokenDate> monthWordDay(QStringView monthWord, QStringView dayDigits, QStringView yearText) {
    const std::optional<int> month = monthOf(monthWord);
    if (!month) {
        return std::nullopt;
    }
    // An empty year must become nullopt: toInt() on it gives 0, which would be taken as the year
    // 0.
    return monthDay(*month, dayDigits.toInt(),
                    yearText.isEmpty() ? std::nullopt : std::optional<int>(yearText.toInt()));
}

// The rules whose dates are written with digits, in their order (rules 3 to 7).
std::optional<SpokenDate> numberedDate(ParseBuffer& buffer) {
    static const ParserPattern isoDate(R"(\b(?:on\s+)?(\d{4})-(\d{1,2})-(\d{1,2})\b)");
    static const ParserPattern dayMonth(
        R"(\b(?:on\s+)?(?:the\s+)?(\d{1,2})(?:st|nd|rd|th)?\s+(?:of\s+)?((?:january|jan|february|feb|march|mar|april|apr|may|june|jun|july|jul|august|aug|september|sept|sep|october|oct|november|nov|december|dec))\b\.?(?:,?\s+(\d{4})\b)?)");
    // The \b after the day keeps "march 2026" from being read as 20 March.
    static const ParserPattern monthDayWords(
        R"(\b(?:on\s+)?((?:january|jan|february|feb|march|mar|april|apr|may|june|jun|july|jul|august|aug|september|sept|sep|october|oct|november|nov|december|dec))\.?\s+(?:the\s+)?(\d{1,2})(?:st|nd|rd|th)?\b(?:,?\s+(\d{4})\b)?)");
    static const ParserPattern slashDate(R"(\b(?:on\s+)?(\d{1,2})/(\d{1,2})(?:/(\d{4}|\d{2}))?\b)");
    static const ParserPattern ordinalDay(
        R"(\b(?:on\s+)?(?:the\s+)?(\d{1,2})(?:st|nd|rd|th)\b|\bon\s+the\s+(\d{1,2})\b)");

    const TextCues& cues = buffer.cues();
    if (cues.holds('-')) {
        if (auto found = buffer.takeFirstAccepted(isoDate, ParsedPartKind::date, [](const PatternMatch& m) {
                return absoluteDate(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
            })) {
            return found;
        }
    }
    if (mayHoldMonthWord(cues)) {
        // Day before month goes first: in "5 march 10 people" it takes 5 March, where the other
        // order would find "march 10".
        if (auto found = buffer.takeFirstAccepted(dayMonth, ParsedPartKind::date, [](const PatternMatch& m) {
                return monthWordDay(m.capturedView(2), m.capturedView(1), m.capturedView(3));
            })) {
            return found;
        }
        if (auto found = buffer.takeFirstAccepted(monthDayWords, ParsedPartKind::date, [](const PatternMatch& m) {
                return monthWordDay(m.capturedView(1), m.capturedView(2), m.capturedView(3));
            })) {
            return found;
        }
    }
    if (cues.holds('/')) {
        if (auto found = buffer.takeFirstAccepted(slashDate, ParsedPartKind::date, [](const PatternMatch& m) {
                // A two-digit year is one of this century ("26" is 2026).
                const QStringView year = m.capturedView(3);
                const std::optional<int> fullYear =
                    year.isEmpty() ? std::nullopt
                                   : std::optional<int>(year.size() == 2 ? 2000 + year.toInt() : year.toInt());
                // The day comes first: "12/11" is 12 November. "3/15" would need a month 15, so
                // monthDay refuses it and the text stays.
                return monthDay(m.capturedView(2).toInt(), m.capturedView(1).toInt(), fullYear);
            })) {
            return found;
        }
    }
    // Just one of the pattern's two alternatives captures: "15th" fills group 1, "on the 15" group
    // 2. No month is known here, so a day up to 31 passes.
    const auto dayOfMonth = [](const PatternMatch& m) -> std::optional<SpokenDate> {
        const QStringView digits = m.capturedLength(1) > 0 ? m.capturedView(1) : m.capturedView(2);
        const int day = digits.toInt();
        if (day < 1 || day > 31) {
            return std::nullopt;
        }
        return SpokenDate{DateKind::dayOfMonth, 0, std::nullopt, std::nullopt, day, std::nullopt, false};
    };
    // An ordinal ending straight after the digits, or "on the" before them.
    if (!cues.mayHoldAfterDigit(u"st") && !cues.mayHoldAfterDigit(u"nd") && !cues.mayHoldAfterDigit(u"rd") &&
        !cues.mayHoldAfterDigit(u"th") && !(cues.mayHoldWordStart(u"on") && cues.mayHoldWordStart(u"the"))) {
        return std::nullopt;
    }
    // This rule is last because it would take just the "5th" out of "5th of march" and lose the
    // month.
    return buffer.takeFirstAccepted(ordinalDay, ParsedPartKind::date, dayOfMonth);
}

}  // namespace

// With a year, 29 February 2026 is refused; without one, 29 February passes and the result carries
// no year. 30 February fails either way.
std::optional<SpokenDate> monthDay(int month, int day, std::optional<int> year) {
    if (month < 1 || month > 12 || day < 1) {
        return std::nullopt;
    }
    if (year) {
        return absoluteDate(*year, month, day);
    }
    if (day > daysInMonth(2024, month)) {  // 2024 is a leap year
        return std::nullopt;
    }
    return SpokenDate{DateKind::monthDay, 0, std::nullopt, month, day, std::nullopt, false};
}

std::optional<SpokenDate> parseDate(ParseBuffer& buffer) {
    static const ParserPattern dayAfterTomorrow(R"(\b(?:on\s+)?(?:the\s+)?day\s+after\s+tomorrow\b)");
    static const ParserPattern todayOrTomorrow(R"(\b(?:on\s+|for\s+)?(today|tomorrow|tmrw|tmr|tomoz|2moro)\b)");
    // The closing \b keeps "next weekend" out of this rule, so that it can reach the weekend rule
    // below.
    static const ParserPattern nextWeekOrMonth(R"(\bnext\s+(week|month)\b)");
    static const ParserPattern weekend(R"(\b(?:this|at\s+the|on\s+the|next)\s+weekend\b)");
    static const ParserPattern weekdayWord(
        R"(\b(?:(on|by|this|next|coming|this\s+coming|on\s+next|on\s+this|next\s+week\s+on)\s+)?((?:mondays?|mon|tuesdays?|tues|tue|wednesdays?|weds|wed|thursdays?|thurs|thur|thu|fridays?|fri|saturdays?|sat|sundays?|sun))\b)");

    const TextCues& cues = buffer.cues();
    if (cues.mayHold(u"tomorrow")) {
        // Must come before the next rule, which would match the "tomorrow" inside this phrase and
        // give one day instead of two.
        if (const auto m = buffer.first(dayAfterTomorrow)) {
            buffer.take(*m, ParsedPartKind::date);
            return SpokenDate::ofOffset(2);
        }
    }
    // These cues cover the spellings in the pattern: "tom" stands for tomorrow and tomoz, "tmr"
    // for tmr and tmrw. A new spelling that holds none of them needs its own cue here, or its
    // pattern may never run.
    if (cues.mayHoldAny({u"tod", u"tom", u"tmr", u"2moro"})) {
        if (const auto m = buffer.first(todayOrTomorrow)) {
            const SpokenDate date = SpokenDate::ofOffset(m->capturedView(1) == u"today" ? 0 : 1);
            buffer.take(*m, ParsedPartKind::date);
            return date;
        }
    }
    if (cues.holdsDigit()) {
        if (std::optional<SpokenDate> found = numberedDate(buffer)) {
            return found;
        }
    }
    if (cues.mayHold(u"next")) {
        if (const auto m = buffer.first(nextWeekOrMonth)) {
            // Next week is a plain offset of 7 days; months differ in length, so next month keeps
            // a kind of its own with no day.
            const SpokenDate date =
                m->capturedView(1) == u"week"
                    ? SpokenDate::ofOffset(7)
                    : SpokenDate{DateKind::nextMonth, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false};
            buffer.take(*m, ParsedPartKind::date);
            return date;
        }
    }
    if (cues.mayHold(u"weekend")) {
        if (const auto m = buffer.first(weekend)) {
            const SpokenDate date = SpokenDate::ofWeekday(6, m->capturedView().startsWith(u"next"));
            buffer.take(*m, ParsedPartKind::date);
            return date;
        }
    }
    const auto namedWeekday = [](const PatternMatch& m) -> std::optional<SpokenDate> {
        const QStringView lead = m.capturedView(1);
        const QStringView word = m.capturedView(2);
        // A bare word needs its full name: "monday" has 6 letters and passes, "mon" and "thurs" do
        // not. After a lead such as "on", the short forms count too.
        const bool fullName = word.size() >= 6 && word.contains(u"day");
        const std::optional<int> weekday = weekdayOf(word);
        if ((lead.isEmpty() && !fullName) || !weekday) {
            return std::nullopt;
        }
        return SpokenDate::ofWeekday(*weekday, lead.contains(u"next"));
    };
    if (!mayHoldDayWord(cues)) {
        return std::nullopt;
    }
    // "next week on" leads with three words.
    const std::optional<qsizetype> from = dayWordSearchStart(buffer.working(), 3);
    if (!from) {
        return std::nullopt;
    }
    return buffer.takeFirstAccepted(weekdayWord, ParsedPartKind::date, namedWeekday, *from);
}

}  // namespace zivo::reminders
