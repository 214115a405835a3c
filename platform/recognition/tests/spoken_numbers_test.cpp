#include "platform/recognition/spoken_numbers.h"

#include <gtest/gtest.h>

namespace zivo::platform {
namespace {

TEST(SpokenNumbers, NumberWordsBecomeDigitsAndHoursWithMinutesBecomeTimes) {
    const std::pair<const char*, const char*> cases[] = {
        {"remind me to call mum at six", "remind me to call mum at 6"},
        {"six thirty", "6:30"},
        {"at seven oh five tomorrow", "at 7:05 tomorrow"},
        {"at twelve forty five", "at 12:45"},
        {"in twenty five minutes", "in 25 minutes"},
        {"in twenty-five minutes", "in 25 minutes"},
        {"at ten fifteen", "at 10:15"},
        {"at nine", "at 9"},
        {"thirteen fifteen", "13 15"},  // no hour above twelve
        {"six two", "6 2"},             // a single digit is no minute without "oh"
        {"twenty thirty", "20 30"},     // nor is twenty an hour word
        {"every fifteen minutes for ninety", "every 15 minutes for 90"},
        {"call someone at one", "call someone at 1"},  // whole words only
        {"oh no", "oh no"},
        {"", ""},
        {"  six   thirty ", "  6:30 "},  // blanks as they were
        // the clock's words, spelt out by the recogniser
        {"at seven thirty p m", "at 7:30 pm"},
        {"at six a m tomorrow", "at 6 am tomorrow"},
        {"at six o clock", "at 6 o'clock"},
        {"at nine o'clock", "at 9 o'clock"},
        {"buy a m and m bag", "buy a m and m bag"},  // letters after no time stay letters
        // days of the month said as ordinals
        {"on july first at nine", "on July 1st at 9"},
        {"on december twenty fifth", "on December 25th"},
        {"march twenty-second", "March 22nd"},
        {"on the third", "on the 3rd"},
        {"the thirty first of may", "the 31st of may"},
        {"on the eleventh", "on the 11th"},
        {"finish the first draft", "finish the first draft"},  // a rank, not a date
        {"march thirty ninth", "march 30 ninth"},              // no such day
    };
    for (const auto& [spoken, expected] : cases) {
        EXPECT_EQ(spokenNumbersToDigits(QString::fromUtf8(spoken)), QString::fromUtf8(expected)) << spoken;
    }
}

}  // namespace
}  // namespace zivo::platform
