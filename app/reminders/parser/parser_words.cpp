/*
 * Turns the words a pattern has matched into numbers by searching small constant tables, and finds
 * how far into a text a day-word pattern may begin. Comparisons are exact and case-sensitive, so
 * the text must already be folded to small letters. A word outside its table yields nothing rather
 * than a default. The weekday and month lookups share one prefix search, and the cue checks at the
 * end repeat the same prefixes as literals, so the two must be changed together.
 */
#include "app/reminders/parser/parser_words.h"

#include "app/reminders/parser/parser_pattern.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace zivo::reminders {
namespace {

// A run at either end also shrinks to one blank instead of vanishing, so a key with outer white
// space matches no table entry.
QString collapseSpaces(QStringView text) {
    QString out;
    out.reserve(text.size());
    bool inSpace = false;
    for (const QChar c : text) {
        if (isParserSpace(c)) {
            if (!inSpace) {
                out += u' ';
            }
            inSpace = true;
        } else {
            out += c;
            inSpace = false;
        }
    }
    return out;
}

// The position gives the number, index plus one, so the order must not change. Each entry must be
// exactly three letters, because lookUpPrefix compares it with a three-letter head.
constexpr std::array<QStringView, 7> kDays{u"mon", u"tue", u"wed", u"thu", u"fri", u"sat", u"sun"};
constexpr std::array<QStringView, 12> kMonths{u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                              u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};

// For "tuesday" the head is "tue", found at index 1, which gives 2. Letters after the third are
// not looked at, so the pattern must already have established that this is a day or month word. A
// word shorter than three letters matches nothing.
template <std::size_t N>
std::optional<int> lookUpPrefix(QStringView word, const std::array<QStringView, N>& prefixes) {
    const QStringView head = word.left(3);
    for (std::size_t i = 0; i < N; ++i) {
        if (head == prefixes[i]) {
            return int(i) + 1;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> relativeNumberWord(QStringView words) {
    // Both the blank and the hyphen spelling are listed, because only white space is normalised
    // before the search.
    static constexpr std::array<std::pair<QStringView, double>, 29> kWords{{
        {u"a", 1},           {u"an", 1},           {u"one", 1},          {u"two", 2},     {u"three", 3},
        {u"four", 4},        {u"five", 5},         {u"six", 6},          {u"seven", 7},   {u"eight", 8},
        {u"nine", 9},        {u"ten", 10},         {u"eleven", 11},      {u"twelve", 12}, {u"fifteen", 15},
        {u"twenty", 20},     {u"twenty five", 25}, {u"twenty-five", 25}, {u"thirty", 30}, {u"forty", 40},
        {u"forty five", 45}, {u"forty-five", 45},  {u"fifty", 50},       {u"sixty", 60},  {u"ninety", 90},
        {u"a couple of", 2}, {u"couple of", 2},    {u"a few", 3},        {u"few", 3},
    }};
    const QString key = collapseSpaces(words);
    for (const auto& [word, value] : kWords) {
        if (key == word) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<int> clockHourWord(QStringView word) {
    static constexpr std::array<QStringView, 12> kHours{u"one",   u"two",   u"three", u"four", u"five",   u"six",
                                                        u"seven", u"eight", u"nine",  u"ten",  u"eleven", u"twelve"};
    for (std::size_t i = 0; i < kHours.size(); ++i) {
        if (word == kHours[i]) {
            return int(i) + 1;
        }
    }
    return std::nullopt;
}

std::optional<int> clockMinuteWords(QStringView words) {
    // "oh" stands for the leading zero of a minute below ten; its value 0 is what the checks below
    // use to tell it from a real number.
    static constexpr std::array<std::pair<QStringView, int>, 24> kWords{{
        {u"oh", 0},        {u"one", 1},       {u"two", 2},       {u"three", 3},    {u"four", 4},     {u"five", 5},
        {u"six", 6},       {u"seven", 7},     {u"eight", 8},     {u"nine", 9},     {u"ten", 10},     {u"eleven", 11},
        {u"twelve", 12},   {u"thirteen", 13}, {u"fourteen", 14}, {u"fifteen", 15}, {u"sixteen", 16}, {u"seventeen", 17},
        {u"eighteen", 18}, {u"nineteen", 19}, {u"twenty", 20},   {u"thirty", 30},  {u"forty", 40},   {u"fifty", 50},
    }};
    const auto valueOf = [](QStringView word) -> std::optional<int> {
        for (const auto& [name, value] : kWords) {
            if (word == name) {
                return value;
            }
        }
        return std::nullopt;
    };
    // A tens word may be followed by a unit, "oh" only by one; a lone
    // word is any but "oh".
    QList<QStringView> parts;
    // -1 means no word is open. The loop runs one step past the end so that the last word is
    // closed too, and the size test comes first to keep words[i] in range.
    qsizetype start = -1;
    for (qsizetype i = 0; i <= words.size(); ++i) {
        const bool separator = i == words.size() || isParserSpace(words[i]) || words[i] == u'-';
        if (!separator && start < 0) {
            start = i;
        } else if (separator && start >= 0) {
            parts.append(words.sliced(start, i - start));
            start = -1;
        }
    }
    if (parts.size() == 1) {
        const std::optional<int> value = valueOf(parts[0]);
        // Rejects a lone "oh", the one entry with value 0.
        return value && *value > 0 ? value : std::nullopt;
    }
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const std::optional<int> lead = valueOf(parts[0]);
    const std::optional<int> unit = valueOf(parts[1]);
    // The lead must be 0 or a whole ten from 20, and the unit 1 to 9: "oh five" gives 0 + 5 = 5
    // and "forty five" 40 + 5 = 45, while "fifteen five" and "twenty ten" give nothing. The
    // largest result is 59.
    if (!lead || !unit || *unit < 1 || *unit > 9 || (*lead != 0 && (*lead < 20 || *lead % 10 != 0))) {
        return std::nullopt;
    }
    return *lead + *unit;
}

std::optional<int> weekdayOf(QStringView dayWord) {
    return lookUpPrefix(dayWord, kDays);
}

std::optional<int> monthOf(QStringView monthWord) {
    return lookUpPrefix(monthWord, kMonths);
}

// With one lead word, "call every monday" finds "mon" at 11, steps back over the blank to 10 and
// over "every" to 5, so a search from 5 still sees the whole phrase.
std::optional<qsizetype> dayWordSearchStart(QStringView text, int leadWords) {
    // The first letters of the day words, a bit each, to pass over most
    // characters with one test.
    static constexpr std::uint32_t kInitials = [] {
        std::uint32_t initials = 0;
        for (const QStringView day : kDays) {
            initials |= std::uint32_t{1} << (day[0].unicode() - u'a');
        }
        return initials;
    }();
    qsizetype at = 0;
    for (;; ++at) {
        // Covers an empty text as well, and keeps the three-character slice below within bounds.
        if (at + 3 > text.size()) {
            return std::nullopt;
        }
        const char16_t c = text[at].unicode();
        // The letter range is tested before the shift, which keeps the shift count at 25 or less.
        // A word character just before means the letters lie inside a word, where \b would not
        // match.
        if (c < u'a' || c > u'z' || !((kInitials >> (c - u'a')) & 1U) || (at > 0 && isAsciiWordChar(text[at - 1]))) {
            continue;
        }
        const QStringView head = text.sliced(at, 3);
        if (std::any_of(kDays.begin(), kDays.end(),
                        [&](QStringView day) { return day[0] == head[0] && day[1] == head[1] && day[2] == head[2]; })) {
            break;
        }
    }
    // Each round passes one run of white space and then one run of other characters; at the start
    // of the text both loops stop, so too few words simply give 0.
    for (int word = 0; word < leadWords; ++word) {
        while (at > 0 && isParserSpace(text[at - 1])) {
            --at;
        }
        while (at > 0 && !isParserSpace(text[at - 1])) {
            --at;
        }
    }
    return at;
}

bool mayHoldDayWord(const TextCues& cues) {
    return cues.mayHoldAnyWordStart({u"mon", u"tue", u"wed", u"thu", u"fri", u"sat", u"sun"});
}

bool mayHoldMonthWord(const TextCues& cues) {
    return cues.mayHoldAnyWordStart(
        {u"jan", u"feb", u"mar", u"apr", u"may", u"jun", u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"});
}

}  // namespace zivo::reminders
