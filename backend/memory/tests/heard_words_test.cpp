#include "backend/memory/heard_words.h"

#include <gtest/gtest.h>

namespace zivo::memory {
namespace {

TEST(HeardWords, WordsAreLowerCaseRunsWithApostrophes) {
    EXPECT_EQ(words("Don\u2019t FORGET: call-Sam at 5pm!"),
              (std::vector<std::string>{"don't", "forget", "call", "sam", "at", "5pm"}));
}

TEST(HeardWords, NoiseIsShortOrOnlyFiller) {
    struct Case {
        const char* text;
        bool noise;
    };
    const Case cases[] = {
        {"Um, yeah, okay so like, you know, well, right, actually, basically, whatever", true},
        {"call mum", true},               // two words, however meaningful
        {"'yeah' 'okay' 'right'", true},  // apostrophes at the ends do not hide a filler
        {"oh yeah, call mum", false},     // three words, not all fillers
        {"send the invoice", false},
        {"...", true},
    };
    for (const auto& c : cases) EXPECT_EQ(isNoise(c.text), c.noise) << c.text;
}

TEST(HeardWords, SimilarByContentWordOverlap) {
    EXPECT_TRUE(similar("Send the report to Sam", "send report to Sam today"));  // 3 of 4 shared
    EXPECT_FALSE(similar("Send the report to Sam", "Call Sam about dinner"));
    // Fillers and words of two letters or fewer never count, so these have none.
    EXPECT_FALSE(similar("ok so um", "ok so um"));
}

}  // namespace
}  // namespace zivo::memory
