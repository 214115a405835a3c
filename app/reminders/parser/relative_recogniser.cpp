/*
 * Recognises phrases such as "in 20 minutes" or "3 hours from now" and turns them into calendar
 * days or an exact duration. The buffer walks the matches of each pattern, and the conversion of
 * number and unit decides which one is taken. A match whose amount is refused stays in the working
 * text, where later patterns can still read it.
 */
#include "app/reminders/parser/relative_recogniser.h"

#include "app/reminders/parser/parser_pattern.h"
#include "app/reminders/parser/parser_words.h"

#include <cmath>

namespace zivo::reminders {
namespace {

constexpr double kMaxMinutes = 10080;  // a week
// Far beyond any reminder; keeps the calendar arithmetic of a silly count
// ("in 99999999999 days") from overflowing.
constexpr double kMaxDays = 1'000'000;

// Digits are tried first, then the word table; a number too large for a double fails both and
// gives nothing.
std::optional<double> numberOf(QStringView text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok && std::isfinite(value)) {
        return value;
    }
    return relativeNumberWord(text);
}

std::optional<RelativeTime> inDaysOf(double days) {
    if (days > kMaxDays) {
        return std::nullopt;
    }
    // Fractions go to the nearest whole day, halves upwards: "1.5 weeks" is 10.5 days and becomes
    // 11.
    return RelativeTime{int(std::round(days)), std::chrono::seconds{0}, true};
}

}  // namespace

std::optional<RelativeTime> relativeFrom(QStringView number, QStringView unit) {
    const std::optional<double> n = numberOf(number);
    if (!n || !(*n > 0)) {
        return std::nullopt;
    }
    // The first letter is enough, because the units in the patterns begin with d, w, h or m;
    // whatever is not d, w or h counts as minutes.
    if (unit.startsWith(u'd')) {
        return inDaysOf(*n);
    }
    if (unit.startsWith(u'w')) {
        return inDaysOf(7 * *n);
    }
    // "1.5 hours" is 90 minutes, or 5400 seconds. 168 hours is exactly the limit and passes; 169
    // is refused.
    const double minutes = unit.startsWith(u'h') ? *n * 60 : *n;
    if (minutes > kMaxMinutes) {
        return std::nullopt;
    }
    return RelativeTime{0, std::chrono::seconds{std::llround(minutes * 60)}, false};
}

std::optional<RelativeTime> parseRelative(ParseBuffer& buffer) {
    static const ParserPattern inOrAfter(
        R"(\b(?:in|after)\s+(?:(half\s+an?\s+hour)|(an?\s+hour\s+and\s+a\s+half)|(\d+(?:\.\d+)?|an?|one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|fifteen|twenty[\s-]five|twenty|thirty|forty[\s-]five|forty|fifty|sixty|ninety|a\s+couple\s+of|couple\s+of|a\s+few|few)\s*(minutes?|mins?|m|hours?|hrs?|hr|h|days?|d|weeks?|wks?|w))\b)");
    static const ParserPattern fromNow(
        R"(\b(\d+(?:\.\d+)?)\s*(minutes?|mins?|hours?|hrs?|days?|weeks?)\s+from\s+now\b)");

    const auto amount = [](const PatternMatch& m) -> std::optional<RelativeTime> {
        // Groups 1 and 2 are the fixed "half an hour" and "an hour and a half" phrases. A group
        // that took no part runs from -1 to -1, so its length is 0.
        if (m.capturedLength(1) > 0) {
            return RelativeTime{0, std::chrono::minutes{30}, false};
        }
        if (m.capturedLength(2) > 0) {
            return RelativeTime{0, std::chrono::minutes{90}, false};
        }
        return relativeFrom(m.capturedView(3), m.capturedView(4));
    };
    const TextCues& cues = buffer.cues();
    // The cues describe the text before any take, so they can only rule a pattern out; the pattern
    // itself still decides.
    if (cues.mayHoldWordStart(u"in") || cues.mayHoldWordStart(u"after")) {
        if (auto found = buffer.takeFirstAccepted(inOrAfter, ParsedPartKind::relative, amount)) {
            return found;
        }
    }
    if (!cues.mayHold(u"from") || !cues.mayHold(u"now")) {
        return std::nullopt;
    }
    return buffer.takeFirstAccepted(fromNow, ParsedPartKind::relative, [](const PatternMatch& m) {
        return relativeFrom(m.capturedView(1), m.capturedView(2));
    });
}

}  // namespace zivo::reminders
