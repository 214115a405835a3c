/*
 * Checks the spans and text a ParserPattern match reports, its refusal of malformed text, and the
 * cue lookups of TextCues that tell which words a text cannot hold.
 */
#include "app/reminders/parser/parser_pattern.h"
#include "app/reminders/parser/text_cues.h"

#include <QString>

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

TEST(ParserPattern, GroupsThatTookNoPartHaveNoSpan) {
    const ParserPattern pattern(R"(\b(?:(half)|(quarter))\s+past\s+(\d{1,2})\b)");
    // The no-break space checks that \s also matches spaces outside ASCII.
    const PatternMatch m = pattern.match(QStringLiteral("call at quarter\u00A0past 7"));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.capturedView(), u"quarter\u00A0past 7");
    EXPECT_EQ(m.capturedStart(1), -1);
    EXPECT_TRUE(m.capturedView(1).isEmpty());
    EXPECT_EQ(m.capturedLength(1), 0);
    EXPECT_EQ(m.capturedView(2), u"quarter");
    // Positions count UTF-16 units from the start of the whole text: "quarter" starts at 8, the
    // no-break space is at 15 and the digit at 21.
    EXPECT_EQ(m.capturedStart(3), 21);
}

TEST(ParserPattern, NothingMatchesInTextThatIsNotValidUtf16) {
    const ParserPattern pattern(R"(\bat\s+\d\b)");
    QString text = QStringLiteral("at 5 ");
    EXPECT_TRUE(pattern.match(text).hasMatch());
    // A high surrogate with no low one after it makes the whole text invalid, so even the intact
    // "at 5" before it no longer matches.
    text += QChar(0xD800);
    EXPECT_FALSE(pattern.match(text).hasMatch());
}

TEST(TextCues, RuleOutOnlyWordsTheTextCannotHold) {
    const TextCues cues(u"call mum @ 5 tomorrow, thing");
    EXPECT_TRUE(cues.mayHold(u"tomorrow"));
    EXPECT_FALSE(cues.mayHold(u"tonight"));
    EXPECT_TRUE(cues.holdsDigit());
    EXPECT_TRUE(cues.holds('@'));
    EXPECT_FALSE(cues.holds(':'));
    // "in" occurs only inside "thing", where no word starts.
    EXPECT_TRUE(cues.mayHold(u"in"));
    EXPECT_FALSE(cues.mayHoldWordStart(u"in"));
    EXPECT_TRUE(cues.mayHoldWordStart(u"to"));

    // "nd" and "st" occur, but not straight after a digit; "th" does.
    const TextCues rent(u"pay rent on the 5th and first");
    EXPECT_TRUE(rent.mayHoldAfterDigit(u"th"));
    EXPECT_FALSE(rent.mayHoldAfterDigit(u"nd"));
    EXPECT_FALSE(rent.mayHoldAfterDigit(u"st"));
    EXPECT_TRUE(rent.mayHoldAnyWordStart({u"xy", u"fi"}));
    // Both occur only at the end of a word, in "rent" and "first", whereas "fi" above begins one.
    EXPECT_FALSE(rent.mayHoldAnyWordStart({u"nt", u"st"}));
}

}  // namespace
}  // namespace zivo::reminders
