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
    };
    for (const auto& [spoken, expected] : cases) {
        EXPECT_EQ(spokenNumbersToDigits(QString::fromUtf8(spoken)), QString::fromUtf8(expected)) << spoken;
    }
}

}  // namespace
}  // namespace zivo::platform
