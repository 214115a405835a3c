/*
 * Pins down the behaviour of the Regex wrapper: where a match may lie, how Unicode and malformed
 * text are treated, what absent groups return, and how empty matches affect finding, splitting and
 * substituting. Patterns and subjects are UTF-8, and results are compared as strings.
 */
#include "backend/text/regex.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zivo::text {
namespace {

// Reduces matches to their whole text, so a list can be compared in one step.
std::vector<std::string> texts(const std::vector<Match>& matches) {
    std::vector<std::string> out;
    for (const Match& m : matches) out.push_back(m.str());
    return out;
}

TEST(Regex, MatchFormsDifferInWhereTheMatchMayLie) {
    const Regex re(R"(open\s+(\w+))", Regex::IgnoreCase);
    EXPECT_TRUE(re.fullMatch("Open Safari"));
    EXPECT_FALSE(re.fullMatch("open safari now"));
    EXPECT_TRUE(re.matchAtStart("open safari now"));
    EXPECT_FALSE(re.matchAtStart("please open safari"));
    const auto found = re.search("please open safari");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->str(1), "safari");
    // "please " takes 7 bytes and "open safari" 11, so the match runs from 7 up to, but not
    // including, 18.
    EXPECT_EQ(found->begin(), 7u);
    EXPECT_EQ(found->end(), 18u);
}

TEST(Regex, FullMatchBacktracksIntoLongerAlternatives) {
    // A plain search would settle for "a"; having to reach the end forces the second alternative.
    EXPECT_TRUE(Regex("a|ab").fullMatch("ab"));
    EXPECT_TRUE(Regex("(.+?)(?: please)?").fullMatch("open notes please"));
    // The lazy group grows only until the optional " please" can finish the subject.
    EXPECT_EQ(Regex("open (.+?)(?: please)?").fullMatch("open notes please")->str(1), "notes");
}

TEST(Regex, LookBehind) {
    const Regex re(R"((?<=\bcall )\w+)");
    // "dad" also follows "call ", but inside "recall" there is no word boundary before the "c".
    EXPECT_EQ(texts(re.findAll("call mum then recall dad")), (std::vector<std::string>{"mum"}));
    const Regex negative(R"((?<!not )\bdone\b)");
    EXPECT_TRUE(negative.search("it is done"));
    EXPECT_FALSE(negative.search("it is not done"));
}

TEST(Regex, UnicodeClassesAndCaseFolding) {
    EXPECT_TRUE(Regex(R"(\w+)").fullMatch("Caf\u00e9"));
    EXPECT_TRUE(Regex(R"(\d+)").fullMatch("\u0663\u0664"));  // Arabic-Indic digits
    EXPECT_TRUE(Regex("\\bcaf\u00e9\\b", Regex::IgnoreCase).search("Le CAF\u00c9 ouvert"));
    EXPECT_TRUE(Regex(R"(a\s+b)").fullMatch("a\u00a0b"));
    EXPECT_TRUE(Regex(R"(\p{Lu}\p{Ll}+)").fullMatch("\u00c9cole"));
}

TEST(Regex, DotAllLetsTextSpanLines) {
    EXPECT_FALSE(Regex("type (.+)").fullMatch("type one\ntwo"));
    EXPECT_EQ(Regex("type (.+)", Regex::DotAll).fullMatch("type one\ntwo")->str(1), "one\ntwo");
}

TEST(Regex, GroupsThatDidNotTakePart) {
    // Only the first group takes part in "open"; the other two are skipped as optional.
    const auto m = Regex(R"((?<verb>open|close)(?: (?<what>\w+))?(x)?)").fullMatch("open");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->groupCount(), 3u);
    EXPECT_TRUE(m->matched("verb"));
    EXPECT_EQ(m->str("verb"), "open");
    EXPECT_FALSE(m->matched("what"));
    EXPECT_EQ(m->str("what"), "");
    EXPECT_FALSE(m->matched(3));
    EXPECT_FALSE(m->group(3).has_value());
    // A group number or name the pattern lacks acts like an unmatched group and does not throw.
    EXPECT_FALSE(m->matched(9));
    EXPECT_EQ(m->str("nonsense"), "");
}

TEST(Regex, FindAllSplitAndSubstituteHandleEmptyMatches) {
    const Regex xs("x*");
    // Empty matches at 0 and 1, "x" at 2, then empty ones at 3 and 4: one may directly follow a
    // non-empty match.
    EXPECT_EQ(texts(xs.findAll("abxd")), (std::vector<std::string>{"", "", "x", "", ""}));
    EXPECT_EQ(xs.substitute("abxd", "-"), "-a-b--d-");
    // Cuts at 0, 1 and 2 make four pieces, the outer two empty.
    EXPECT_EQ(Regex(R"(\s*)").split("ab"), (std::vector<std::string>{"", "a", "b", ""}));
    EXPECT_EQ(Regex(R"(\s*,\s*)").split("a , b,c"), (std::vector<std::string>{"a", "b", "c"}));
    // Empty matches never cut a multi-byte character.
    EXPECT_EQ(texts(Regex("").findAll("\u00e9\u00e9")).size(), 3u);
}

TEST(Regex, SubstituteReferences) {
    const Regex possessive(R"((\w)['\x{2019}]s\b)");
    // In "$1s" the reference ends at the digit and the "s" is literal.
    EXPECT_EQ(possessive.substitute("open Eric\u2019s notes and Ann's", "$1s"), "open Erics notes and Anns");
    EXPECT_EQ(Regex(R"((?<n>\d+))").substitute("a1b22", "<${n}|${1}|$$>"), "a<1|1|$>b<22|22|$>");
    // A group that took no part is inserted as nothing.
    EXPECT_EQ(Regex(R"(a(x)?)").substitute("aa", "[$1]"), "[][]");
    // The last argument limits the number of replacements, so the "oo" of "boo" stays.
    EXPECT_EQ(Regex("o").substitute("foo boo", "0", 2), "f00 boo");
    EXPECT_EQ(Regex(R"(\d+)").substitute("3 apples, 12 pears",
                                         [](const Match& m) { return std::to_string(std::stoi(m.str()) * 2); }),
              "6 apples, 24 pears");
}

TEST(Regex, InvalidUtf8SubjectIsMatchedAsReplacementCharacters) {
    const std::string bad = std::string("open ") + '\xff' + "app";
    const auto m = Regex(R"(open (.+))").fullMatch(bad);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->str(1), "\uFFFDapp");
}

TEST(Regex, EscapeMakesTableEntriesLiteral) {
    // The group is added after escaping, so its brackets remain pattern syntax while those in the
    // name are literal.
    const Regex re("(?:" + Regex::escape("c++ (beta).app") + ")");
    EXPECT_TRUE(re.fullMatch("c++ (beta).app"));
    EXPECT_FALSE(re.fullMatch("cc (beta)xapp"));
}

TEST(Regex, BadPatternThrowsWithItsText) {
    try {
        Regex("(unclosed");
        // Reached only if the constructor did not throw.
        FAIL() << "expected std::invalid_argument";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("(unclosed"), std::string::npos);
    }
}

}  // namespace
}  // namespace zivo::text
