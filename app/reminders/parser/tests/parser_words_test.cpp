/*
 * Checks the parser's word helpers: the offset where a search for a day word may begin, and clock
 * hours and minutes spelled out in words. Both tables print the input text on a failure, so the
 * row that failed can be found.
 */
#include "app/reminders/parser/parser_words.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace zivo::reminders {
namespace {

TEST(ParserWords, DayWordSearchStartsNoLaterThanAnyLeadOfTheFirstDayWord) {
    // In "bins on next week on friday" the day word starts at 21. One lead word moves the start
    // back to 18, the last "on"; three move it to 8, "next".
    struct Case {
        const char* text;
        int leadWords;
        std::optional<qsizetype> expected;
    } cases[] = {
        {"", 1, std::nullopt},
        {"call mum", 1, std::nullopt},
        {"lemon tart at 6", 1, std::nullopt},  // "mon" starts no word
        {"month end", 1, 0},
        {"gym   every  monday", 1, 6},
        {"gym every monday and friday", 0, 10},
        {"bins on next week on friday", 3, 8},
        {"bins on next week on friday", 1, 18},
        {"gym x,fri", 1, 4},  // after "," a word starts
        {"call\u00A0every\u00A0sat", 1, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dayWordSearchStart(QString::fromUtf8(c.text), c.leadWords), c.expected) << c.text;
    }
}

// "oh" goes with a single digit only: "oh five" is 5, "oh ten" gives nothing.
TEST(ParserWords, ClockMinutesAreOneToFiftyNineInWords) {
    const struct {
        const char* words;
        std::optional<int> minutes;
    } cases[] = {
        {"oh five", 5},
        {"fifteen", 15},
        {"thirty", 30},
        {"forty five", 45},
        {"forty-five", 45},
        {"fifty  nine", 59},
        {"ten", 10},
        {"oh", std::nullopt},
        {"oh ten", std::nullopt},
        {"fifteen five", std::nullopt},
        {"sixty", std::nullopt},
        {"twenty oh", std::nullopt},
        {"thirty one two", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clockMinuteWords(QString::fromUtf8(c.words)), c.minutes) << c.words;
    }
    EXPECT_EQ(clockHourWord(u"twelve"), 12);
    EXPECT_EQ(clockHourWord(u"thirteen"), std::nullopt);
}

}  // namespace
}  // namespace zivo::reminders
