/*
 * Runs macWordIn over a table of sentences, each with the word it should report or none.
 */
#include "checks/source_words/mac_words.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zivo::checks {
namespace {

struct Example {
    const char* text;
    std::optional<std::string_view> word;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of Example; a failing
// case then shows its sentence.
void PrintTo(const Example& example, std::ostream* os) {
    *os << '"' << example.text << '"';
}

class MacWordsTest : public ::testing::TestWithParam<Example> {};

TEST_P(MacWordsTest, FindsTheFirstWholeWord) {
    EXPECT_EQ(macWordIn(GetParam().text), GetParam().word);
}

// The later rows hold near misses. "performMacAction" has a letter before Mac, "MacBook" one after
// it, "the Docker engine" runs on past "the Dock", and "safari" differs in case.
const Example kExamples[] = {
    {"Talking to Zivo is currently available in the macOS app.", "macOS"},
    {"Opening YouTube in Safari…", "Safari"},
    {"Opening that folder in Finder…", "Finder"},
    {"Type hello in TextEdit", "TextEdit"},
    {"it is missing from your Keychain", "Keychain"},
    {"running above the Dock.", "the Dock"},
    {"launchd", "launchd"},
    {"Control iPhone from Mac", "iPhone"},
    {"Connect an iPad", "iPad"},
    {"Checking your Mac…", "Mac"},
    {"Zivo on your Mac’s desktop", "Mac"},
    {"Mac", "Mac"},
    {"Open Safari on this Mac", "Safari"},
    // Wire values and other words that only look alike.
    {"mac_action", std::nullopt},
    {"performMacAction", std::nullopt},
    {"MacBook", std::nullopt},
    {"mac", std::nullopt},
    {"machine", std::nullopt},
    {"Dock", std::nullopt},
    {"the Docker engine", std::nullopt},
    {"launchdMode", std::nullopt},
    {"safari", std::nullopt},
    {"Opening YouTube in the browser…", std::nullopt},
    {"", std::nullopt},
};

// Cases are numbered by their place in the table, so a row put in the middle renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(Cases, MacWordsTest, ::testing::ValuesIn(kExamples));

}  // namespace
}  // namespace zivo::checks
