/*
 * Turns one sentence into a reminder proposal. The recognisers run in a fixed order over one
 * shared buffer, each blanking the text it takes, so the order decides which of them gets a phrase
 * that several could read. Their findings are gathered, combined into a due time and a repeat
 * rule, and scored for confidence, while each guess made on the way is noted as an assumption. The
 * title is built from the original text and the spans that were taken.
 */
#include "app/reminders/parser/reminder_parser.h"

#include "app/reminders/model/recurrence.h"
#include "app/reminders/parser/date_recogniser.h"
#include "app/reminders/parser/day_part_recogniser.h"
#include "app/reminders/parser/parse_buffer.h"
#include "app/reminders/parser/parser_pattern.h"
#include "app/reminders/parser/relative_recogniser.h"
#include "app/reminders/parser/repeat_recogniser.h"
#include "app/reminders/parser/spoken_time_recogniser.h"
#include "app/reminders/parser/time_recogniser.h"
#include "app/reminders/parser/title_builder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zivo::reminders {
namespace {

// The seventh filler begins, after any white space, with "i" or "remember".
bool startsWithIOrR(const TextCues&, QStringView working) {
    for (const QChar c : working) {
        if (!isParserSpace(c)) {
            return c == u'i' || c == u'r';
        }
    }
    return false;
}

// A phrase that only asks for a reminder; it never reaches the title.
// `mayMatch` asks for a word every match holds, so most sentences skip most
// fillers without running them.
struct Filler {
    ParserPattern pattern;
    bool (*mayMatch)(const TextCues& cues, QStringView working);
};

// The order matters: "remind me to" must come before the bare "remind me", which would otherwise
// leave "to" behind, and the lone "please" comes last because earlier patterns take it as part of
// a longer phrase. The lookahead after "can you" leaves "remind" or "set" in place for the
// patterns that follow.
const std::array<Filler, 8>& fillers() {
    static const std::array<Filler, 8> patterns{{
        {ParserPattern(R"(^\s*reminder\s*[:\-]\s*)"),
         [](const TextCues& c, QStringView) { return c.mayHold(u"reminder"); }},
        {ParserPattern(R"(\b(?:please\s+)?(?:can|could|would|will)\s+you\s+(?:please\s+)?(?=remind|set|make|add))"),
         [](const TextCues& c, QStringView) { return c.mayHold(u"you"); }},
        {ParserPattern(R"(\b(?:please\s+)?remind\s+me\s+(?:to|that|about|of)\b)"),
         [](const TextCues& c, QStringView) { return c.mayHold(u"remind"); }},
        {ParserPattern(R"(\b(?:please\s+)?remind\s+me\b)"),
         [](const TextCues& c, QStringView) { return c.mayHold(u"remind"); }},
        {ParserPattern(
             R"(\b(?:set|make|add|create)\s+(?:me\s+)?(?:a\s+|an\s+)?(?:reminder|alarm)\s*(?:to|for|that)?\b)"),
         [](const TextCues& c, QStringView) {
             return c.mayHoldAny({u"reminder", u"alarm"});
         }},
        {ParserPattern(R"(\bdon'?t\s+(?:let\s+me\s+)?forget\s+(?:to\s+)?)"),
         [](const TextCues& c, QStringView) { return c.mayHold(u"forget"); }},
        {ParserPattern(R"(^\s*(?:i\s+(?:need|have|want)\s+to|remember\s+to|i\s+must)\b)"), &startsWithIOrR},
        {ParserPattern(R"(\bplease\b)"), [](const TextCues& c, QStringView) { return c.mayHold(u"please"); }},
    }};
    return patterns;
}

// Assumptions in the order made, each once.
class Assumptions {
public:
    void add(ParseAssumption assumption) {
        if (!list_.contains(assumption)) {
            list_.append(assumption);
        }
    }
    bool has(ParseAssumption assumption) const { return list_.contains(assumption); }
    const QList<ParseAssumption>& list() const { return list_; }

private:
    QList<ParseAssumption> list_;
};

// What the recognisers found, before any of it is weighed against the rest; an empty optional
// means that nothing of that sort was taken.
struct Recognised {
    std::optional<RelativeTime> relative;
    RepeatResult repeat;
    std::optional<DayPart> dayPart;
    std::optional<ClockReading> time;
    std::optional<SpokenDate> date;
};

struct DueTime {
    std::optional<LocalDateTime> when;
    Repeat repeat;
};

LocalDateTime midnightOf(LocalDateTime t) {
    return LocalDateTime::fromFields(t.year(), t.month(), t.day());
}

// The day "tonight" names: today, unless a small hour after midnight is meant
// that has passed today, which said in the evening is tomorrow's date.
SpokenDate tonightDate(const std::optional<ClockReading>& time, LocalDateTime now, const LocalZone& zone) {
    // Take a clock of 01:00 that counts as a small hour: at 22:00 it has passed today, so the
    // offset is 1; at 00:30 it is still ahead, so the offset is 0. Without a time the offset is 0.
    const bool smallHour = time && time->clock.hour() <= kLastSmallHourTonight;
    return SpokenDate::ofOffset(smallHour && !zone.isAfter(time->clock.on(midnightOf(now)), now) ? 1 : 0);
}

// Settles the day first, then the clock, then moves the result past now where that is allowed. The
// day comes from the first source present: a relative span, a yearly month and day, another date,
// the weekday of the repeat, and last today.
DueTime dueTimeOf(const Recognised& r, LocalDateTime now, ClockTime defaultTime, const LocalZone& zone,
                  Assumptions& assumptions) {
    Repeat repeat = r.repeat.repeat;
    // An exact duration returns at once, so a clock or date found beside it has no effect and no
    // default time is noted.
    if (r.relative && !r.relative->inDays) {
        return {zone.addDuration(now, r.relative->duration).withoutFraction(), repeat};
    }

    std::optional<ClockTime> clock;
    if (r.time) {
        // A stated time wins over the usual clock of a day part such as "tonight".
        clock = r.time->clock;
    } else if (r.dayPart) {
        clock = defaultClockOf(*r.dayPart);
    }
    // `clock` stays optional beside this value, since its emptiness is what later shows that the
    // default time was used.
    const ClockTime effective = clock.value_or(defaultTime);
    const LocalDateTime today = midnightOf(now);
    // A month and day said with "every year" is placed as the yearly rule
    // places every later occurrence: a 29 February falls on the 28th in a
    // common year rather than waiting for a leap year.
    const bool yearlyMonthDay =
        repeat.kind() == RepeatKind::yearly && !r.relative && r.date && r.date->kind == DateKind::monthDay;

    std::optional<LocalDateTime> date;
    if (r.relative) {
        // The day may run past the end of the month, as in 28 + 14 = 42; this relies on fromFields
        // carrying the excess into the following month.
        date = LocalDateTime::fromFields(today.year(), today.month(), today.day() + r.relative->days);
    } else if (yearlyMonthDay) {
        const int month = r.date->month.value_or(1);
        const int day = r.date->day.value_or(1);
        // The day is capped to the length of the month in the current year, so 29 February becomes
        // the 28th in a common year.
        const LocalDateTime thisYear =
            effective.on(LocalDateTime::fromFields(now.year(), month, std::min(day, daysInMonth(now.year(), month))));
        // When this year's moment is not ahead, the search starts one second after now, so an
        // occurrence falling exactly on now is not chosen again.
        const LocalDateTime from =
            zone.isAfter(thisYear, now) ? thisYear : zone.addDuration(now, std::chrono::seconds{1});
        // The rule gets the day as named, not the capped one, so a leap year can still give the
        // 29th.
        date = midnightOf(occurrenceOnOrAfter(Repeat::yearly(day), thisYear, from, zone).value_or(thisYear));
        if (date->year() != now.year()) assumptions.add(ParseAssumption::rolledToNextYear);
    } else if (r.date) {
        date = r.date->resolve(
            now, effective, repeat.kind() == RepeatKind::monthly,
            [&] { assumptions.add(ParseAssumption::rolledToNextYear); }, zone);
    } else if (r.repeat.weekday) {
        // The weekday of a repeat decides the day only when no date was recognised.
        date = SpokenDate::ofWeekday(*r.repeat.weekday, false).resolve(now, effective, false, {}, zone);
    } else if (clock || repeat.kind() != RepeatKind::none) {
        date = today;
    }
    // Returning before the default time is noted keeps that assumption off sentences that have no
    // time at all.
    if (!date) {
        return {std::nullopt, repeat};
    }

    if (!clock) {
        assumptions.add(ParseAssumption::defaultTime);
    }
    const LocalDateTime t = effective.on(*date);

    if (repeat.kind() == RepeatKind::none) {
        if (const LocalDateTime ahead = zone.showingAfter(t, now); zone.isAfter(ahead, now)) {
            return {ahead, repeat};
        }
        if (r.date || r.relative) {
            // A date the user named is kept even when it has passed.
            assumptions.add(ParseAssumption::dateInPast);
            return {t, repeat};
        }
        // Reached without a date or relative span: a clock of 08:00 read at 10:00 means 08:00
        // tomorrow.
        assumptions.add(ParseAssumption::rolledToTomorrow);
        return {addDays(t, 1), repeat};
    }

    if (repeat.kind() == RepeatKind::monthly) {
        // A day of the month the user named goes into the rule in preference to the day of the
        // resolved date, so a date placed in a shorter month cannot lower it for later months.
        const std::optional<int> named = r.date ? r.date->dayOfMonth() : std::nullopt;
        repeat = Repeat::monthly(named.value_or(t.day()));
    } else if (repeat.kind() == RepeatKind::yearly) {
        // For 29 February in a common year t falls on the 28th, while the rule keeps 29.
        repeat = Repeat::yearly(yearlyMonthDay ? r.date->day.value_or(t.day()) : t.day());
    }
    // A first moment still ahead is itself a candidate; otherwise the search begins one second
    // after now. If no occurrence is found, t is kept.
    const LocalDateTime from = zone.isAfter(t, now) ? t : zone.addDuration(now, std::chrono::seconds{1});
    return {occurrenceOnOrAfter(repeat, t, from, zone).value_or(t), repeat};
}

// Picks a base score from what was recognised, then subtracts for doubtful assumptions. A date
// with a time scores 0.95; with an assumed afternoon it drops to 0.90, and with a date in the past
// instead to 0.65.
double confidenceOf(const Recognised& r, const DueTime& due, bool hasDate, bool titleEmpty,
                    const Assumptions& assumptions) {
    double value = 0;
    if (!due.when) {
        value = 0.3;
    } else if (r.relative && !r.relative->inDays) {
        value = 0.95;
    } else if (!r.time) {
        value = (hasDate || r.dayPart) ? 0.8 : 0.7;
    } else {
        value = (!hasDate && due.repeat.kind() == RepeatKind::none) ? 0.9 : 0.95;
    }
    if (assumptions.has(ParseAssumption::assumedPm)) {
        value -= 0.05;
    }
    // Both leave a proposal the user must check before it is saved.
    if (assumptions.has(ParseAssumption::dateInPast)) {
        value -= 0.3;
    }
    if (assumptions.has(ParseAssumption::unsupportedRepeat)) {
        value -= 0.3;
    }
    // An empty title caps the score at 0.3 however well the time was understood; with no time
    // either, the score is 0.
    if (titleEmpty) {
        value = due.when ? std::clamp(value, 0.0, 0.3) : 0.0;
    }
    // Rounding to hundredths removes the binary residue of the subtractions, so equal cases
    // compare and print alike.
    return std::round(std::clamp(value, 0.0, 1.0) * 100) / 100;
}

}  // namespace

ReminderParser::ReminderParser(ClockTime defaultTime) : defaultTime_(defaultTime) {}

ParsedReminder ReminderParser::parse(const QString& text, LocalDateTime now, const LocalZone& zone) const {
    static const ParserPattern alarm(R"(\balarms?\b)");

    ParseBuffer buffer(text);
    // Must run before the fillers, because "set an alarm" is itself a filler and its take blanks
    // the word. The cue test spares most sentences the pattern.
    const bool isAlarm = buffer.cues().mayHold(u"alarm") && buffer.first(alarm).has_value();

    for (const Filler& filler : fillers()) {
        if (filler.mayMatch(buffer.cues(), buffer.working())) {
            buffer.takeAll(filler.pattern, ParsedPartKind::filler);
        }
    }

    // Relative spans go first, so the number in "in 5 minutes" is blanked before the time
    // recognisers run.
    Recognised r;
    r.relative = parseRelative(buffer);
    // Keeps the text as it was before the repeat is blanked, for parseDayPart to read beside the
    // buffer. QString shares its storage, so this copies characters only if the working text
    // changes afterwards.
    const QString beforeRepeat = buffer.working();
    r.repeat = parseRepeat(buffer);
    // A day part found within the repeat phrase wins, and then the separate search is not run.
    r.dayPart = r.repeat.dayPart ? r.repeat.dayPart : parseDayPart(buffer, beforeRepeat);
    r.time = parseTime(buffer, r.dayPart);
    // Times said in words are tried only when the first time recogniser found nothing.
    if (!r.time) {
        r.time = parseSpokenTime(buffer, r.dayPart);
    }
    r.date = parseDate(buffer);
    // Needs r.time, so it must follow both time recognisers. Filling r.date makes "tonight" a
    // named day: once passed, it is kept and marked as past instead of rolling to tomorrow.
    if (!r.date && r.dayPart == DayPart::tonight) {
        r.date = tonightDate(r.time, now, zone);
    }

    Assumptions assumptions;
    if (r.time && r.time->assumedPm) {
        assumptions.add(ParseAssumption::assumedPm);
    }
    if (r.repeat.unsupported) {
        assumptions.add(ParseAssumption::unsupportedRepeat);
    }
    // Adds its own assumptions after the two above, which fixes the order the result reports them
    // in.
    const DueTime due = dueTimeOf(r, now, defaultTime_, zone, assumptions);
    if (!due.when) {
        assumptions.add(ParseAssumption::noDateOrTime);
    }

    QString title = buildTitle(text, buffer.parts());
    // Done before scoring, so a sentence that only sets an alarm is not marked down for an empty
    // title.
    if (title.isEmpty() && isAlarm) {
        title = QStringLiteral("Alarm");
    }
    // A relative span counts as a date even when it is only minutes long.
    const bool hasDate = r.date.has_value() || r.relative.has_value() || r.repeat.weekday.has_value();
    const double confidence = confidenceOf(r, due, hasDate, title.isEmpty(), assumptions);

    // No two parts start at one place: a part starts on text that was not yet
    // taken, and a take blanks its start. So a plain sort, which needs no
    // buffer of its own, gives the order a stable one would.
    QList<ParsedPart> parts(buffer.parts().begin(), buffer.parts().end());
    std::sort(parts.begin(), parts.end(), [](const ParsedPart& a, const ParsedPart& b) { return a.start < b.start; });

    return ParsedReminder(text, title, due.when, due.repeat, confidence, std::move(parts), assumptions.list(), hasDate,
                          isAlarm);
}

ParsedReminder parseReminder(const QString& text, LocalDateTime now, const LocalZone& zone) {
    // Built once on first use with 09:00 as the default time; parse is const and keeps its working
    // state in locals, so calls can share the one parser.
    static const ReminderParser shared{ClockTime(9, 0)};
    return shared.parse(text, now, zone);
}

}  // namespace zivo::reminders
