/*
 * Checks that writing JSON copes with malformed text, and that parsing and member lookup answer
 * with an empty result instead of throwing.
 */
#include "backend/text/json.h"

#include <gtest/gtest.h>

namespace zivo::text {
namespace {

TEST(Json, DumpReplacesInvalidUtf8InsteadOfThrowing) {
    // Byte E9 opens a three-byte character, but a blank follows, so it alone is replaced.
    nlohmann::json value = {{"subject", std::string("Re: caf") + '\xe9' + " menu"}};
    EXPECT_EQ(dumpJson(value), "{\"subject\":\"Re: caf\uFFFD menu\"}");
}

TEST(Json, DumpKeepsUnicodeAndOrder) {
    nlohmann::ordered_json value;
    value["reply"] = "Opening \u201cNotes\u201d\u2026";
    // Added after "reply" although it sorts before it, so sorted output would fail the test.
    value["kind"] = "open_app";
    EXPECT_EQ(dumpJson(value), "{\"reply\":\"Opening \u201cNotes\u201d\u2026\",\"kind\":\"open_app\"}");
    EXPECT_EQ(dumpJson(nlohmann::json{{"a", 1}}, 2), "{\n  \"a\": 1\n}");
}

TEST(Json, ParseAnswersNothingForBadInput) {
    EXPECT_FALSE(parseJson("{not json"));
    EXPECT_FALSE(parseJson(""));
    // Unlike dumping, parsing refuses an invalid byte inside a string.
    EXPECT_FALSE(parseJson(std::string("\"") + '\xff' + "\""));
    const auto value = parseJson(R"({"text": "hi", "n": 3})");
    ASSERT_TRUE(value);
    EXPECT_EQ(stringMember(*value, "text"), "hi");
    // A number is not converted to text; a wrong type, a missing key and a value that is no object
    // all give nothing.
    EXPECT_FALSE(stringMember(*value, "n"));
    EXPECT_FALSE(stringMember(*value, "missing"));
    EXPECT_FALSE(stringMember(nlohmann::json::array(), "text"));
    const auto ordered = parseOrderedJson(R"({"b": 1, "a": "x"})");
    ASSERT_TRUE(ordered);
    EXPECT_EQ(ordered->begin().key(), "b");
    EXPECT_EQ(stringMember(*ordered, "a"), "x");
}

}  // namespace
}  // namespace zivo::text
