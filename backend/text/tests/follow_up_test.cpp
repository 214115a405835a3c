/*
 * Checks which sentences isFollowUp() takes for a closing offer or question, and which similar
 * ones it must leave alone.
 */
#include "backend/text/follow_up.h"

#include <gtest/gtest.h>

namespace zivo::text {
namespace {

TEST(FollowUp, TrailingOffersAndQuestionsAreFollowUps) {
    // Leading blanks, an opening quote or bracket, capitals and a curly apostrophe must not hide
    // the phrase.
    for (const char* sentence : {"Anything else?", "  Would you like me to open it?", "LET ME KNOW if it helps.",
                                 "\u201cShall I read it?", "(If you\u2019d like, I can check.)",
                                 "\"Need help with more?", "Hope this helps!", "Tell me if you want more."}) {
        EXPECT_TRUE(isFollowUp(sentence)) << sentence;
    }
}

TEST(FollowUp, AnswersThatOnlyContainThePhraseAreNot) {
    // Near misses: the phrase in mid-sentence, words run together, and an empty sentence.
    for (const char* sentence : {"Done.", "The shop is open if you like walking.", "Anythingelse works.",
                                 "Should it rain, take a coat.", "Justsay it.", "I can't also do that.", ""}) {
        EXPECT_FALSE(isFollowUp(sentence)) << sentence;
    }
}

}  // namespace
}  // namespace zivo::text
