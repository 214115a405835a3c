#include "app/reminders/parser/parser_words.h"

#include "app/reminders/parser/parser_pattern.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace zivo::reminders {
namespace {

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

constexpr std::array<QStringView, 7> kDays{u"mon", u"tue", u"wed", u"thu", u"fri", u"sat", u"sun"};
constexpr std::array<QStringView, 12> kMonths{u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                              u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};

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

std::optional<int> weekdayOf(QStringView dayWord) {
    return lookUpPrefix(dayWord, kDays);
}

std::optional<int> monthOf(QStringView monthWord) {
    return lookUpPrefix(monthWord, kMonths);
}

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
        if (at + 3 > text.size()) {
            return std::nullopt;
        }
        const char16_t c = text[at].unicode();
        if (c < u'a' || c > u'z' || !((kInitials >> (c - u'a')) & 1U) || (at > 0 && isAsciiWordChar(text[at - 1]))) {
            continue;
        }
        const QStringView head = text.sliced(at, 3);
        if (std::any_of(kDays.begin(), kDays.end(),
                        [&](QStringView day) { return day[0] == head[0] && day[1] == head[1] && day[2] == head[2]; })) {
            break;
        }
    }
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
