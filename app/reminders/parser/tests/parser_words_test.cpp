#include "app/reminders/parser/parser_words.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace zivo::reminders {
namespace {

TEST(ParserWords, DayWordSearchStartsNoLaterThanAnyLeadOfTheFirstDayWord) {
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

}  // namespace
}  // namespace zivo::reminders
