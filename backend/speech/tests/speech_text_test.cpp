/*
 * Checks the text side of speech, which decides what is said aloud before any audio is made. One
 * group covers cleaning a text of marks and addresses, one covers cutting a growing buffer into
 * sentences, and one covers the budget that limits a live answer. The expected values are exact,
 * because a character more or less changes where speech breaks off.
 */
#include <gtest/gtest.h>

#include "backend/speech/live_budget.h"
#include "backend/speech/sentences.h"
#include "backend/speech/speakable.h"
#include "backend/text/utf8.h"

namespace zivo::speech {
namespace {

using Strings = std::vector<std::string>;

TEST(Speakable, DropsMarkdownMarksAndAddressesAndCollapsesBlanks) {
    EXPECT_EQ(speakable("**Done** — see https://example.com/a?b=1 now"), "Done — see now");
    // The underscore goes without leaving a blank, so "and_more" becomes one word.
    EXPECT_EQ(speakable("# Title\n\n`code`  and_more"), "Title code andmore");
    EXPECT_EQ(speakable("  http://x.y  "), "");
}

TEST(Sentences, TakeCompleteSentencesAndKeepTheRest) {
    struct Case {
        const char* buffer;
        Strings sentences;
        const char* rest;
    };
    // An end mark counts only when a blank follows it: "3.14" does not split, and "No end yet."
    // waits, since more may still arrive. Closing quotes and brackets stay with their sentence.
    const Case cases[] = {
        {"Hello there. How are", {"Hello there."}, "How are"},
        {"Really?! Yes. ", {"Really?!", "Yes."}, ""},
        {"He said \u201cgo.\u201d Then (left.) off", {"He said \u201cgo.\u201d", "Then (left.)"}, "off"},
        {"Wait\u2026 ok", {"Wait\u2026"}, "ok"},
        {"Pi is 3.14 today", {}, "Pi is 3.14 today"},
        {"No end yet.", {}, "No end yet."},
    };
    for (const auto& c : cases) {
        const SentenceSplit split = sentences(c.buffer, true);
        EXPECT_EQ(split.sentences, c.sentences) << c.buffer;
        EXPECT_EQ(split.rest, c.rest) << c.buffer;
    }
}

TEST(Sentences, ALongFirstOpeningBreaksAtItsLastCommaFromCharacterThirtyOn) {
    const std::string opening =
        "Sure, here is a long explanation that keeps going without any full stop, and it goes on and on, for quite a "
        "while";
    const SentenceSplit split = sentences(opening, false);
    EXPECT_EQ(
        split.sentences,
        Strings{"Sure, here is a long explanation that keeps going without any full stop, and it goes on and on,"});
    EXPECT_EQ(split.rest, "for quite a while");

    // Once something was spoken, or with a short buffer, it waits for the end.
    EXPECT_TRUE(sentences(opening, true).sentences.empty());
    EXPECT_TRUE(sentences("Sure, this is short, really", false).sentences.empty());

    // A dash is dropped; a break before character 30 does not count.
    const std::string dashed = std::string(40, 'a') + " \u2013 " + std::string(60, 'b');
    EXPECT_EQ(sentences(dashed, false).sentences, Strings{std::string(40, 'a')});
    EXPECT_EQ(sentences(dashed, false).rest, std::string(60, 'b'));
    EXPECT_TRUE(sentences("a, " + std::string(100, 'b'), false).sentences.empty());
}

TEST(LiveBudget, SpeaksAtMostNineHundredCharactersEndingInAnEllipsis) {
    LiveBudget budget;
    ASSERT_EQ(budget.admit("Okay."), "Okay.");
    // After "Okay." eight of these fit, making 805. The ninth has 95 left and is cut at its blank
    // to 90 letters and an ellipsis, making 896. The tenth fills the last 4.
    const std::string sentence = std::string(90, 'w') + " " + std::string(8, 'w') + ".";  // 100 characters
    std::size_t spoken = 5;
    std::vector<std::string> pieces;
    for (int i = 0; i < 10; ++i) {
        if (auto piece = budget.admit(sentence)) {
            // Counts characters, not bytes: the ellipsis is one character but three bytes in
            // UTF-8.
            spoken += text::length(*piece);
            pieces.push_back(*piece);
        }
    }
    EXPECT_EQ(spoken, kLiveMaxChars);
    ASSERT_EQ(pieces.size(), 10u);
    EXPECT_EQ(pieces[8], std::string(90, 'w') + "\u2026");  // cut back to its last blank
    // There is no blank to go back to within three letters, so the word itself is cut.
    EXPECT_EQ(pieces[9], "www\u2026");
    EXPECT_FALSE(budget.admit("More."));
}

TEST(LiveBudget, DropsFollowUpsAfterTheFirstPieceAndEmptyText) {
    LiveBudget budget;
    EXPECT_EQ(budget.admit("Anything else?"), "Anything else?");  // the first piece is always spoken
    EXPECT_EQ(budget.admit("**It is done.**"), "It is done.");
    EXPECT_FALSE(budget.admit("Anything else?"));
    EXPECT_FALSE(budget.admit("Let me know if you need more."));
    // Nothing is left once the address is removed, so there is no piece to speak.
    EXPECT_FALSE(budget.admit("https://example.com"));
}

}  // namespace
}  // namespace zivo::speech
