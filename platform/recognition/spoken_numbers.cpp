#include "platform/recognition/spoken_numbers.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace zivo::platform {

namespace {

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

struct Number {
    int value = 0;
    int words = 0;  // how many words it took
};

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
        return std::nullopt;
    }
    if (!tens().contains(word)) return std::nullopt;
    const int ten = tens().value(word);
    if (at + 1 < words.size()) {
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
        return std::nullopt;
    }
    const auto number = numberAt(words, at);
    if (number && number->value >= 10 && number->value <= 59) return number;
    return std::nullopt;
}

}  // namespace

QString spokenNumbersToDigits(const QString& words) {
    // Words and the blanks between them, so the blanks survive as they were.
    static const QRegularExpression pieces(QStringLiteral(R"(\S+|\s+)"));
    QStringList tokens, gaps;  // gaps[i] is the blank text before tokens[i]
    QString gap;
    for (auto it = pieces.globalMatch(words); it.hasNext();) {
        const QString piece = it.next().captured();
        if (piece.front().isSpace()) {
            gap += piece;
        } else {
            tokens.append(piece);
            gaps.append(gap);
            gap.clear();
        }
    }

    QString out;
    for (int i = 0; i < tokens.size();) {
        out += gaps[i];
        const auto number = numberAt(tokens, i);
        if (!number) {
            out += tokens[i++];
            continue;
        }
        if (number->words == 1 && number->value >= 1 && number->value <= 12) {
            if (const auto minutes = minutesAt(tokens, i + 1)) {
                out += QStringLiteral("%1:%2").arg(number->value).arg(minutes->value, 2, 10, QLatin1Char('0'));
                i += 1 + minutes->words;
                continue;
            }
        }
        out += QString::number(number->value);
        i += number->words;
    }
    return out + gap;
}

}  // namespace zivo::platform
