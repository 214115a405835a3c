/*
 * Finds a clock time in the parse buffer, takes it out as a time part and settles which half of
 * the day it means. parseTime tries the most explicit forms first: hour and minute, hour with am
 * or pm, noon or midnight; takeHourOnly then tries the forms with an hour alone. Numeric readings
 * go through makeTime, which refuses values out of range and applies the part of the day. The
 * buffer's cues are asked before the patterns, so that a pattern that cannot match is not run.
 */
#include "app/reminders/parser/time_recogniser.h"

#include "app/reminders/parser/parser_pattern.h"

namespace zivo::reminders {
namespace {

// Whether a digit is followed, after any white space, by "a" or "p": every
// match of an hour with am or pm has one.
bool holdsDigitThenAmOrPm(QStringView text) {
    // Only a filter: "2 apples" passes too, and the pattern then decides. In "12 pm" the "1" fails
    // because "2" follows it, and the "2" succeeds.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() < u'0' || text[i].unicode() > u'9') {
            continue;
        }
        qsizetype next = i + 1;
        while (next < text.size() && isParserSpace(text[next])) {
            ++next;
        }
        if (next < text.size() && (text[next] == u'a' || text[next] == u'p')) {
            return true;
        }
    }
    return false;
}

// Digits of a \d{1,2} group.
int smallNumber(QStringView digits) {
    return digits.toInt();
}

}  // namespace

std::optional<ClockReading> makeTime(int hour, int minute, QStringView suffix, std::optional<DayPart> dayPart) {
    if (minute > 59) {
        return std::nullopt;
    }
    // A suffix settles the half of the day alone, so the part of the day is not looked at. It
    // needs a twelve-hour value: "13 pm" gives nothing.
    if (!suffix.isEmpty()) {
        if (hour < 1 || hour > 12) {
            return std::nullopt;
        }
        // The first letter is enough to tell "pm" and "p.m." from "am" and "a.m.". 7 pm becomes
        // 19, 12 pm stays 12 and 12 am becomes 0.
        if (suffix.startsWith(u'p') && hour < 12) {
            hour += 12;
        } else if (suffix.startsWith(u'a') && hour == 12) {
            hour = 0;
        }
        return ClockReading{ClockTime(hour, minute), false};
    }
    if (hour > 23) {
        return std::nullopt;
    }
    // "1:30 tonight" is the small hours after midnight, not the afternoon.
    if (dayPart == DayPart::tonight && hour >= 1 && hour <= kLastSmallHourTonight) {
        return ClockReading{ClockTime(hour, minute), false};
    }
    // Reached for "tonight" only when the hour is past the small hours. "8 this evening" gives
    // 20:00, while an hour already written as 20 is kept.
    if (dayPart && *dayPart != DayPart::morning && hour <= 11) {
        return ClockReading{ClockTime(hour + 12, minute), false};
    }
    if (dayPart == DayPart::morning && hour == 12) {
        return ClockReading{ClockTime(0, minute), false};
    }
    // The one branch that reports an assumption: a bare 3 becomes 15:00 and is flagged, a bare 7
    // stays 07:00 and is not.
    if (!dayPart && hour >= 1 && hour <= 6) {
        return ClockReading{ClockTime(hour + 12, minute), true};
    }
    return ClockReading{ClockTime(hour, minute), false};
}

std::optional<ClockReading> parseTime(ParseBuffer& buffer, std::optional<DayPart> dayPart) {
    // The end is tested with (?!\w) because "p.m." ends in a dot, and \b would fail between a dot
    // and a blank.
    static const ParserPattern hourMinute(R"(\b(?:at\s+|@\s*|by\s+)?(\d{1,2}):(\d{2})\s*(a\.?m\.?|p\.?m\.?)?(?!\w))");
    static const ParserPattern hourSuffix(R"(\b(?:at\s+|@\s*|by\s+)?(\d{1,2})\s*(a\.?m\.?|p\.?m\.?)(?!\w))");
    static const ParserPattern noonOrMidnight(R"((?:\b(?:at|by)\s+|@\s*|\b)(noon|midday|midnight)\b)");
    static const ParserPattern halfOrQuarter(R"(\b(?:at\s+)?(half|quarter)\s+(past|to)\s+(\d{1,2})\b)");
    static const ParserPattern oClock(R"(\b(?:at\s+)?(\d{1,2})\s*o'?\s?clock\b)");
    // A bare hour is refused before an ordinal ending or a unit ("at 5 th",
    // "at 5 minutes"), each a whole word, so a word that merely begins like
    // one ("at 3 thursday", "at 5 then") keeps its hour.
    static const ParserPattern atHour(
        R"((?:\b(?:at|by)\s+|@\s*)(\d{1,2})\b(?!\s*(?:(?:st|nd|rd|th|minutes?|mins?|hours?|hrs?|days?|weeks?|months?|years?|of)\b|/|-|\.\d|(?:january|jan|february|feb|march|mar|april|apr|may|june|jun|july|jul|august|aug|september|sept|sep|october|oct|november|nov|december|dec)\b)))");

    const QString& working = buffer.working();
    const TextCues& cues = buffer.cues();
    // "mid" stands for both "midday" and "midnight".
    if (!cues.holdsDigit() && !cues.mayHoldAny({u"noon", u"mid"})) {
        return std::nullopt;  // every clock time but noon and midnight has a digit
    }
    // Must come before the hour with a suffix: in "8:05 pm" that pattern would match "05 pm" and
    // read 17:00.
    if (cues.holds(':')) {
        if (auto reading = buffer.takeFirstAccepted(hourMinute, ParsedPartKind::time, [&](const auto& m) {
                return makeTime(smallNumber(m.capturedView(1)), smallNumber(m.capturedView(2)), m.capturedView(3),
                                dayPart);
            })) {
            return reading;
        }
    }
    if (cues.holdsDigit() && holdsDigitThenAmOrPm(working)) {
        if (auto reading = buffer.takeFirstAccepted(hourSuffix, ParsedPartKind::time, [&](const auto& m) {
                return makeTime(smallNumber(m.capturedView(1)), 0, m.capturedView(2), dayPart);
            })) {
            return reading;
        }
    }
    // These words name one moment of the day, so they bypass makeTime and nothing is assumed.
    if (cues.mayHoldAny({u"noon", u"mid"})) {
        if (const auto m = buffer.first(noonOrMidnight)) {
            const ClockTime clock = m->capturedView(1) == u"midnight" ? ClockTime(0, 0) : ClockTime(12, 0);
            buffer.take(*m, ParsedPartKind::time);
            return ClockReading{clock, false};
        }
    }
    // A sentence such as "clean the middle shelf" passes the first check through "mid" but holds
    // no hour for the patterns below.
    if (!cues.holdsDigit()) {
        return std::nullopt;
    }
    return takeHourOnly(buffer, dayPart, {halfOrQuarter, oClock, atHour},
                        [](const PatternMatch& m, int group) { return smallNumber(m.capturedView(group)); });
}

// The bare hour must come last: in "at 6 o'clock" its pattern would match "at 6" and leave
// "o'clock" behind in the text.
std::optional<ClockReading> takeHourOnly(ParseBuffer& buffer, std::optional<DayPart> dayPart,
                                         const HourOnlyPatterns& patterns,
                                         const std::function<int(const PatternMatch&, int group)>& hourOf) {
    const TextCues& cues = buffer.cues();
    if (cues.mayHoldAny({u"half", u"quarter"})) {
        if (auto reading = buffer.takeFirstAccepted(patterns.halfOrQuarter, ParsedPartKind::time,
                                                    [&](const PatternMatch& m) -> std::optional<ClockReading> {
                                                        const int n = hourOf(m, 3);
                                                        // Half and quarter are said on the twelve-hour
                                                        // clock, so "half past 13" is refused here, although
                                                        // makeTime would accept 13.
                                                        if (n < 1 || n > 12) {
                                                            return std::nullopt;
                                                        }
                                                        const bool half = m.capturedView(1) == u"half";
                                                        if (m.capturedView(2) == u"past") {
                                                            return makeTime(n, half ? 30 : 15, {}, dayPart);
                                                        }
                                                        // Counting back from 1 wraps to 12: "quarter to 1"
                                                        // is 12:45. The earlier hour is what makeTime
                                                        // judges, so "quarter to 7" becomes 6:45 and, with
                                                        // no part of the day, 18:45 as an assumed afternoon.
                                                        return makeTime(n == 1 ? 12 : n - 1, half ? 30 : 45, {},
                                                                        dayPart);
                                                    })) {
            return reading;
        }
    }
    const auto bareHour = [&](const PatternMatch& m) { return makeTime(hourOf(m, 1), 0, {}, dayPart); };
    // Asked anywhere in a word, not at a word start, because "oclock" has "clock" in its middle.
    if (cues.mayHold(u"clock")) {
        if (auto reading = buffer.takeFirstAccepted(patterns.oClock, ParsedPartKind::time, bareHour)) {
            return reading;
        }
    }
    // The word start matters: "water 3 plants" holds the pair "at", but inside a word, so the
    // pattern is not run.
    if (!cues.holds('@') && !cues.mayHoldWordStart(u"at") && !cues.mayHoldWordStart(u"by")) {
        return std::nullopt;
    }
    return buffer.takeFirstAccepted(patterns.atHour, ParsedPartKind::time, bareHour);
}

}  // namespace zivo::reminders
