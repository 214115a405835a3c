/*
 * Checks the string helpers on Unicode text, above all that they remove whole characters and only
 * where asked: at the ends, on one side, or between words.
 */
#include "backend/text/string_ops.h"

#include <gtest/gtest.h>

namespace zivo::text {
namespace {

TEST(StringOps, StripRemovesUnicodeWhitespace) {
    EXPECT_EQ(strip("  hello world \t\n"), "hello world");
    EXPECT_EQ(strip("\u00a0\u3000hi\u2009\u2028"), "hi");
    EXPECT_EQ(strip(" \u00e9 "), "\u00e9");
    EXPECT_EQ(strip(""), "");
    // Text made only of blanks becomes empty.
    EXPECT_EQ(strip(" \t "), "");
    EXPECT_EQ(stripLeft("  a  "), "a  ");
    EXPECT_EQ(stripRight("  a  "), "  a");
}

TEST(StringOps, StripCharsTreatsTheSetAsCharactersNotBytes) {
    EXPECT_EQ(stripRight("open safari?!.", ".!?"), "open safari");
    // The curly quotes share their lead bytes with other characters; only
    // whole quote characters may go.
    EXPECT_EQ(strip("\u201chello\u201d", "\"\u201c\u201d\u2018\u2019'"), "hello");
    // The dash and the quote both begin with bytes E2 80, so byte-wise stripping would damage the
    // dash.
    EXPECT_EQ(strip("\u2014x\u2014", "\u201c"), "\u2014x\u2014");
    EXPECT_EQ(stripLeft("..a..", "."), "a..");
}

TEST(StringOps, StripSpacesAndCharsTakesBothSetsTogether) {
    EXPECT_EQ(stripSpacesAnd(" , open safari ? . ", ",.?"), "open safari");
    // The inner "." survives, since stripping stops at the first character outside both sets.
    EXPECT_EQ(stripSpacesAnd("\u00a0.a.b.\u3000", "."), "a.b");
    EXPECT_EQ(stripRightSpacesAnd(" open safari ? ! ", "?!"), " open safari");
    EXPECT_EQ(stripRightSpacesAnd("?!", "?!"), "");
}

TEST(StringOps, SplitOnRunsOfWhitespace) {
    EXPECT_EQ(split("  one two\t\tthree\u00a0four "), (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_TRUE(split("   ").empty());
    EXPECT_EQ(collapseSpaces("  set   volume \n to 30 "), "set volume to 30");
}

TEST(StringOps, ReplaceAll) {
    EXPECT_EQ(replaceAll("what\u2019s it\u2019s", "\u2019", "'"), "what's it's");
    // The first two letters are replaced; the single one left cannot match.
    EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
    // An empty search text changes nothing.
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
}

}  // namespace
}  // namespace zivo::text
