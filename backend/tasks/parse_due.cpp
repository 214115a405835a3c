#include "backend/tasks/parse_due.h"

#include "backend/tasks/phrases.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

#include <string>

namespace zivo::tasks {
namespace {

using namespace std::chrono;

constexpr const char* kWeekdays = "monday|tuesday|wednesday|thursday|friday|saturday|sunday";
constexpr const char* kEnd = R"((?=[\s,.!?]))";

const text::Regex& relativePattern() {
    static const text::Regex pattern(std::string(R"(\sin\s+(?:(half\s+an\s+hour)|()") + NUMBERS +
                                         R"()\s*(minutes|minute|mins|min|hours|hour|hrs|hr)))" + kEnd,
                                     text::Regex::IgnoreCase);
    return pattern;
}

// Groups: 1 today, 2 tonight, 3 tomorrow, 4 "next", 5 a weekday.
const text::Regex& dayPattern() {
    static const text::Regex pattern(std::string(R"(\s(?:(?:on|by|due|for|this)\s+)?)") +
                                         "(?:(today)|(tonight)|(tomorrow)|(next\\s+)?(" + kWeekdays + "))" + kEnd,
                                     text::Regex::IgnoreCase);
    return pattern;
}

constexpr const char* kSuffix = R"((a\.m\.|am|p\.m\.|pm|o['’]clock))";
constexpr const char* kAmPm = R"((a\.m\.|am|p\.m\.|pm))";

// "at", "by" or "around", then noon, midnight or an hour with optional
// minutes and suffix.
const text::Regex& clockPattern() {
    static const text::Regex pattern(std::string(R"(\s(?:at|by|around)\s+(?:(noon|midnight)|)") +
                                         R"(([0-9]{1,2})(?::([0-9]{2}))?(?:\s*)" + kSuffix + ")?)" + kEnd,
                                     text::Regex::IgnoreCase);
    return pattern;
}

// Without "at": an hour that an am or pm suffix marks as a time ("call 5pm").
const text::Regex& bareClockPattern() {
    static const text::Regex pattern(std::string(R"(\s([0-9]{1,2})(?::([0-9]{2}))?\s*)") + kAmPm + kEnd,
                                     text::Regex::IgnoreCase);
    return pattern;
}

enum class Suffix { None, Am, Pm, OClock, Noon, Midnight };

struct Clock {
    int hour = 0;
    int minute = 0;
    Suffix suffix = Suffix::None;
};

Suffix suffixOf(std::string_view word) {
    if (word.empty()) return Suffix::None;
    const char first = static_cast<char>(word.front() | 0x20);
    if (first == 'a') return Suffix::Am;
    if (first == 'p') return Suffix::Pm;
    return Suffix::OClock;
}

// The clock time a match names, or nothing when it cannot exist.
std::optional<Clock> clockOf(std::string_view special, std::string_view hour, std::string_view minute,
                             std::string_view suffix) {
    Clock clock;
    if (!special.empty()) {
        const bool noon = (special.front() | 0x20) == 'n';
        clock.hour = noon ? 12 : 0;
        clock.suffix = noon ? Suffix::Noon : Suffix::Midnight;
        return clock;
    }
    clock.hour = std::stoi(std::string(hour));
    clock.minute = minute.empty() ? 0 : std::stoi(std::string(minute));
    clock.suffix = suffixOf(suffix);
    if (clock.suffix == Suffix::Pm && clock.hour < 12) clock.hour += 12;
    if (clock.suffix == Suffix::Am && clock.hour == 12) clock.hour = 0;
    // Nobody sets a reminder for 3 in the morning without saying so.
    if ((clock.suffix == Suffix::None || clock.suffix == Suffix::OClock) && clock.hour >= 1 && clock.hour <= 6)
        clock.hour += 12;
    if (clock.hour > 23 || clock.minute > 59) return std::nullopt;
    return clock;
}

void cutOut(std::string& text, const text::Match& match) {
    text.replace(match.begin(0), match.end(0) - match.begin(0), " ");
}

int weekdayIndex(std::string_view name) {
    static const char* const names[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
    for (int i = 0; i < 7; ++i) {
        std::string_view candidate = names[i];
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (size_t c = 0; c < name.size(); ++c) same = same && ((name[c] | 0x20) == candidate[c]);
        if (same) return i;
    }
    return -1;
}

std::string cleanTitle(std::string_view rest) {
    static const text::Regex leading(R"(^(?:to|that|about|for)\s)", text::Regex::IgnoreCase);
    static const text::Regex trailing(R"(\s(?:due|by|on|at)$)", text::Regex::IgnoreCase);
    std::string title = text::strip(text::collapseSpaces(rest), " ,.!?");
    title = leading.substitute(title, "", 1);
    title = trailing.substitute(title, "", 1);
    return text::strip(title);
}

}  // namespace

ParsedDue parseDue(std::string_view said, LocalTime now) {
    // Offsets of matches refer to valid UTF-8, so repair the text first.
    std::string text = " " + text::sanitizeUtf8(said) + " ";

    std::optional<minutes> relative;
    if (const auto m = relativePattern().search(text)) {
        if (!m->str(1).empty()) {
            relative = minutes{30};
        } else {
            const int amount = amountValue(m->str(2)).value_or(0);
            const bool hoursUnit = (m->str(3).front() | 0x20) == 'h';
            relative = hoursUnit ? minutes{hours{amount}} : minutes{amount};
        }
        cutOut(text, *m);
    }

    const local_days today = floor<days>(now);
    std::optional<local_days> day;
    bool tonight = false;
    auto dayMatch = dayPattern().search(text);
    // Caseless Unicode matching lets "ſunday" through; such a day is not read.
    if (dayMatch && dayMatch->matched(5) && weekdayIndex(dayMatch->str(5)) < 0) dayMatch.reset();
    if (const auto& m = dayMatch) {
        if (m->matched(1) || m->matched(2)) {
            day = today;
            tonight = m->matched(2);
        } else if (m->matched(3)) {
            day = today + days{1};
        } else {
            const weekday target{static_cast<unsigned>(weekdayIndex(m->str(5)))};
            int ahead = static_cast<int>((target - weekday{today}).count());
            if (ahead == 0) ahead = 7;
            if (m->matched(4) && ahead != 7) ahead += 7;
            day = today + days{ahead};
        }
        cutOut(text, *m);
    }

    std::optional<Clock> clock;
    bool clockSaid = false;  // found, even when it names no real time
    if (const auto m = clockPattern().search(text)) {
        clockSaid = true;
        clock = clockOf(m->str(1), m->str(2), m->str(3), m->str(4));
        if (clock) cutOut(text, *m);
    } else if (const auto bare = bareClockPattern().search(text)) {
        clockSaid = true;
        clock = clockOf({}, bare->str(1), bare->str(2), bare->str(3));
        if (clock) cutOut(text, *bare);
    }
    if (tonight) {
        if (clock) {
            // "tonight at 9" means 21:00; only "am" keeps a small hour, and
            // midnight is the one that ends tonight.
            if (clock->suffix == Suffix::Midnight)
                *day += days{1};
            else if (clock->hour < 12 && clock->suffix != Suffix::Am)
                clock->hour += 12;
        } else if (!clockSaid) {
            clock = Clock{20, 0, Suffix::None};
        }
        // A clock time that cannot exist ("tonight at 25") leaves no hour at all,
        // not even the evening's.
    }

    ParsedDue result;
    result.title = cleanTitle(text);
    if (relative) {
        result.due = now + *relative;
    } else if (day) {
        const Clock at = clock.value_or(Clock{9, 0, Suffix::None});
        result.due = LocalTime{*day} + hours{at.hour} + minutes{at.minute};
    } else if (clock) {
        LocalTime due = LocalTime{today} + hours{clock->hour} + minutes{clock->minute};
        if (due <= now) {
            // A bare small hour may mean the evening; anything marked am, pm,
            // noon or midnight was meant as said, so it moves to tomorrow.
            const bool bareHour = clock->suffix == Suffix::None || clock->suffix == Suffix::OClock;
            if (bareHour && clock->hour < 12 && due + hours{12} > now)
                due += hours{12};
            else
                due += days{1};
        }
        result.due = due;
    }
    return result;
}

}  // namespace zivo::tasks
