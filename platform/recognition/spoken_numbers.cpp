/*
 * Rewrites a transcription in one pass from left to right, with the words and the blanks before
 * them held in two parallel lists. At each position the rules are tried in a fixed order: clock
 * words, a month before a day, an ordinal date, then an hour with its minutes or a plain number.
 * The first rule that fits writes its text and moves on by the words it used; when none fits, the
 * word is copied as it was. Lookups ignore case, but a word with a comma or full stop attached
 * matches no rule.
 */
#include "platform/recognition/spoken_numbers.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace zivo::platform {

namespace {

// Keys are lower case, so callers lower the word first. Zero is a real value here, so a lookup
// needs a default other than 0, or an iterator, to tell it from a missing word.
const QHash<QString, int>& smallNumbers() {
    static const QHash<QString, int> words{{"zero", 0},     {"one", 1},        {"two", 2},       {"three", 3},
                                           {"four", 4},     {"five", 5},       {"six", 6},       {"seven", 7},
                                           {"eight", 8},    {"nine", 9},       {"ten", 10},      {"eleven", 11},
                                           {"twelve", 12},  {"thirteen", 13},  {"fourteen", 14}, {"fifteen", 15},
                                           {"sixteen", 16}, {"seventeen", 17}, {"eighteen", 18}, {"nineteen", 19}};
    return words;
}

const QHash<QString, int>& tens() {
    static const QHash<QString, int> words{{"twenty", 20}, {"thirty", 30},  {"forty", 40},  {"fifty", 50},
                                           {"sixty", 60},  {"seventy", 70}, {"eighty", 80}, {"ninety", 90}};
    return words;
}

// A missing word looks up as 0, which no entry has, so 0 can stand for no ordinal. Compound days
// such as "twenty first" are put together in ordinalAt from tens() and the entries 1 to 9.
const QHash<QString, int>& ordinals() {
    static const QHash<QString, int> words{
        {"first", 1},      {"second", 2},       {"third", 3},       {"fourth", 4},      {"fifth", 5},
        {"sixth", 6},      {"seventh", 7},      {"eighth", 8},      {"ninth", 9},       {"tenth", 10},
        {"eleventh", 11},  {"twelfth", 12},     {"thirteenth", 13}, {"fourteenth", 14}, {"fifteenth", 15},
        {"sixteenth", 16}, {"seventeenth", 17}, {"eighteenth", 18}, {"nineteenth", 19}, {"twentieth", 20},
        {"thirtieth", 30}};
    return words;
}

const QStringList& months() {
    static const QStringList names{"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
    return names;
}

// Gives the month in its capitalised form whatever the case of the word, or an empty string, which
// callers read as not a month.
QString monthName(const QString& word) {
    for (const QString& month : months()) {
        if (month.compare(word, Qt::CaseInsensitive) == 0) return month;
    }
    return {};
}

struct Number {
    int value = 0;
    int words = 0;  // how many words it took
};

// Leaves out zero, so "twenty zero" stays two numbers and "oh zero" gives no minutes.
std::optional<int> unit(const QString& word) {
    const int value = smallNumbers().value(word, -1);
    if (value >= 1 && value <= 9) return value;
    return std::nullopt;
}

// A number from 0 to 99 at `at`: "seven", "fifteen", "forty", "forty five",
// "forty-five".
std::optional<Number> numberAt(const QStringList& words, int at) {
    if (at >= words.size()) return std::nullopt;
    const QString word = words[at].toLower();
    if (const auto small = smallNumbers().constFind(word); small != smallNumbers().cend()) return Number{*small, 1};
    const QStringList halves = word.split(QLatin1Char('-'));
    if (halves.size() == 2 && tens().contains(halves[0])) {
        if (const auto rest = unit(halves[1])) return Number{tens().value(halves[0]) + *rest, 1};
        // A hyphenated word must fit whole: "forty-ten" is no number and stays as it was said.
        return std::nullopt;
    }
    if (!tens().contains(word)) return std::nullopt;
    const int ten = tens().value(word);
    if (at + 1 < words.size()) {
        // A following word that is no unit is left for the next turn, so "twenty ten" gives 20 and
        // then 10.
        if (const auto rest = unit(words[at + 1].toLower())) return Number{ten + *rest, 2};
    }
    return Number{ten, 1};
}

// The minutes after an hour word: "thirty", "fifteen", "forty five", or "oh"
// and a single digit.
std::optional<Number> minutesAt(const QStringList& words, int at) {
    if (at >= words.size()) return std::nullopt;
    const QString word = words[at].toLower();
    if (word == QLatin1String("oh") || word == QLatin1String("o")) {
        if (at + 1 < words.size()) {
            if (const auto minute = unit(words[at + 1].toLower())) return Number{*minute, 2};
        }
        // In "six o clock" no digit follows the "o", so six stays a plain 6 and the clock rule
        // takes the "o" on the next turn.
        return std::nullopt;
    }
    const auto number = numberAt(words, at);
    // Below 10 the minutes need the "oh": "six five" stays 6 and 5, while "six twenty five"
    // becomes 6:25.
    if (number && number->value >= 10 && number->value <= 59) return number;
    return std::nullopt;
}

// A day of the month said as an ordinal at `at`: "first", "twenty first",
// "twenty-first", "thirtieth".
std::optional<Number> ordinalAt(const QStringList& words, int at) {
    if (at >= words.size()) return std::nullopt;
    const QString word = words[at].toLower();
    std::optional<Number> day;
    if (const auto single = ordinals().constFind(word); single != ordinals().cend()) {
        day = Number{*single, 1};
    } else if (const QStringList halves = word.split(QLatin1Char('-'));
               halves.size() == 2 && tens().contains(halves[0])) {
        // A word that is no ordinal looks up as 0, and the range also drops "tenth" and above, so
        // "twenty-tenth" is no day.
        if (const int rest = ordinals().value(halves[1]); rest >= 1 && rest <= 9)
            day = Number{tens().value(halves[0]) + rest, 1};
    } else if (tens().contains(word) && at + 1 < words.size()) {
        if (const int rest = ordinals().value(words[at + 1].toLower()); rest >= 1 && rest <= 9)
            day = Number{tens().value(word) + rest, 2};
    }
    // No month has more than 31 days, so "thirty first" passes as 31 and "thirty second" is turned
    // down.
    if (day && day->value <= 31) return day;
    return std::nullopt;
}

QString ordinalSuffix(int day) {
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3, so they must be caught before the
    // last digit is looked at.
    if (day % 100 >= 11 && day % 100 <= 13) return QStringLiteral("th");
    switch (day % 10) {
        case 1:
            return QStringLiteral("st");
        case 2:
            return QStringLiteral("nd");
        case 3:
            return QStringLiteral("rd");
        default:
            return QStringLiteral("th");
    }
}

// Accepts an index off either end of the list, so callers can look one or two words back or ahead
// without checking first.
bool isWord(const QStringList& words, int at, const char* word) {
    return at >= 0 && at < words.size() && words[at].compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Whether the ordinal at `at` names a day of the month rather than a rank
// ("the first thing"): it follows a month, or "on the", or it is followed by
// "of" and a month.
bool ordinalIsADate(const QStringList& words, int at, const Number& ordinal) {
    // Looks at the words as said, not at the output, so it does not matter that the month has
    // already been written.
    if (at > 0 && !monthName(words[at - 1]).isEmpty()) return true;
    if (isWord(words, at - 1, "the") && isWord(words, at - 2, "on")) return true;
    const int after = at + ordinal.words;
    return isWord(words, after, "of") && after + 1 < words.size() && !monthName(words[after + 1]).isEmpty();
}

}  // namespace

QString spokenNumbersToDigits(const QString& words) {
    // Words and the blanks between them, so the blanks survive as they were.
    static const QRegularExpression pieces(QStringLiteral(R"(\S+|\s+)"));
    QStringList tokens, gaps;  // gaps[i] is the blank text before tokens[i]
    QString gap;
    for (auto it = pieces.globalMatch(words); it.hasNext();) {
        const QString piece = it.next().captured();
        // A piece is all blanks or has none, so its first character decides.
        if (piece.front().isSpace()) {
            gap += piece;
        } else {
            tokens.append(piece);
            gaps.append(gap);
            gap.clear();
        }
    }

    // Matched against the last word written, not said, so "six thirty p m" finds 6:30 and becomes
    // "6:30 pm"; after a word that is no number "a" and "m" stay apart.
    static const QRegularExpression clockTime(QStringLiteral(R"(^\d{1,2}(:\d\d)?$)"));
    QString out;
    QString last;  // the last word written
    const auto write = [&](const QString& word) {
        out += word;
        last = word;
    };
    for (int i = 0; i < tokens.size();) {
        // Only the blank before a group's first word is written; blanks inside the group go when
        // its words become one.
        out += gaps[i];
        const QString word = tokens[i].toLower();
        // The recogniser spells the clock's words letter by letter.
        if ((word == QLatin1String("o") || word == QLatin1String("oh")) && isWord(tokens, i + 1, "clock")) {
            write(QStringLiteral("o'clock"));
            i += 2;
            continue;
        }
        if ((word == QLatin1String("a") || word == QLatin1String("p")) && isWord(tokens, i + 1, "m") &&
            clockTime.match(last).hasMatch()) {
            write(word + QLatin1Char('m'));
            i += 2;
            continue;
        }
        // A month is capitalised only before a day, so the verb in "may I" is left alone. Just the
        // month is used up here; the ordinal is written on the next turn, where the month before
        // it makes it a date.
        if (const QString month = monthName(word); !month.isEmpty() && ordinalAt(tokens, i + 1)) {
            write(month);
            ++i;
            continue;
        }
        // Must come before plain numbers, which would take the "twenty" of "twenty second" as 20.
        if (const auto ordinal = ordinalAt(tokens, i); ordinal && ordinalIsADate(tokens, i, *ordinal)) {
            write(QString::number(ordinal->value) + ordinalSuffix(ordinal->value));
            i += ordinal->words;
            continue;
        }
        const auto number = numberAt(tokens, i);
        if (!number) {
            write(tokens[i++]);
            continue;
        }
        // Only 1 to 12 can be an hour: "six thirty" becomes 6:30, while "thirteen thirty" becomes
        // 13 30.
        if (number->words == 1 && number->value >= 1 && number->value <= 12) {
            if (const auto minutes = minutesAt(tokens, i + 1)) {
                write(QStringLiteral("%1:%2").arg(number->value).arg(minutes->value, 2, 10, QLatin1Char('0')));
                i += 1 + minutes->words;
                continue;
            }
        }
        write(QString::number(number->value));
        i += number->words;
    }
    // Blanks after the last word have no token to carry them and are still in gap.
    return out + gap;
}

}  // namespace zivo::platform
