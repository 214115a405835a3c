#include "app/reminders/parser/spoken_time_recogniser.h"

#include "app/reminders/parser/parser_pattern.h"
#include "app/reminders/parser/parser_words.h"

#include <string>
#include <string_view>

namespace zivo::reminders {
namespace {

// The patterns are written with {hour} for the hour word, a group of its own,
// and {unit} for a unit word, no group.
ParserPattern spokenPattern(std::string pattern) {
    const auto replace = [&](std::string_view name, std::string_view with) {
        for (std::size_t at = pattern.find(name); at != std::string::npos; at = pattern.find(name, at + with.size())) {
            pattern.replace(at, name.size(), with);
        }
    };
    replace("{hour}", "(one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve)");
    replace("{unit}", "(?:one|two|three|four|five|six|seven|eight|nine)");
    return ParserPattern(pattern.c_str());
}

bool mayHoldHourWord(const TextCues& cues) {
    return cues.mayHoldAnyWordStart({u"one", u"two", u"three", u"four", u"five", u"six", u"seven", u"eight", u"nine",
                                     u"ten", u"eleven", u"twelve"});
}

}  // namespace

std::optional<ClockReading> parseSpokenTime(ParseBuffer& buffer, std::optional<DayPart> dayPart) {
    // An hour word with its minutes, or with am or pm; either makes it a time
    // without a cue word, which the bare hour needs.
    static const ParserPattern hourMinute = spokenPattern(
        R"(\b(at\s+|@\s*|by\s+)?{hour}(?:(?:\s+|-)(oh\s+{unit}|ten|eleven|twelve|thirteen|fourteen|fifteen|sixteen|)"
        R"(seventeen|eighteen|nineteen|(?:twenty|thirty|forty|fifty)(?:(?:\s+|-){unit})?))?(?:\s*(a\.?m\.?|p\.?m\.?))?(?!\w))");
    static const ParserPattern halfOrQuarter = spokenPattern(R"(\b(?:at\s+)?(half|quarter)\s+(past|to)\s+{hour}\b)");
    static const ParserPattern oClock = spokenPattern(R"(\b(?:at\s+)?{hour}\s+o'?\s?clock\b)");
    // The same words after the hour rule it out as they do after digits.
    static const ParserPattern atHour = spokenPattern(
        R"((?:\b(?:at|by)\s+|@\s*){hour}\b(?!\s*(?:(?:st|nd|rd|th|minutes?|mins?|hours?|hrs?|days?|weeks?|months?|years?|of)\b|/|-|\.\d|(?:january|jan|february|feb|march|mar|april|apr|may|june|jun|july|jul|august|aug|september|sept|sep|october|oct|november|nov|december|dec)\b)))");

    const TextCues& cues = buffer.cues();
    if (!mayHoldHourWord(cues)) {
        return std::nullopt;
    }
    const auto hourOf = [](const PatternMatch& m, int group) {
        return clockHourWord(m.capturedView(group)).value_or(0);
    };

    if (auto reading = buffer.takeFirstAccepted(
            hourMinute, ParsedPartKind::time, [&](const PatternMatch& m) -> std::optional<ClockReading> {
                const bool hasMinutes = m.capturedStart(3) >= 0;
                const bool hasSuffix = m.capturedStart(4) >= 0;
                if (!hasMinutes && !hasSuffix) {
                    return std::nullopt;
                }
                if (!hasSuffix && m.capturedStart(1) < 0) {
                    return std::nullopt;  // "six thirty" alone may be a count
                }
                const std::optional<int> minute = hasMinutes ? clockMinuteWords(m.capturedView(3)) : 0;
                if (!minute) {
                    return std::nullopt;
                }
                return makeTime(hourOf(m, 2), *minute, m.capturedView(4), dayPart);
            })) {
        return reading;
    }
    return takeHourOnly(buffer, dayPart, {halfOrQuarter, oClock, atHour}, hourOf);
}

}  // namespace zivo::reminders
