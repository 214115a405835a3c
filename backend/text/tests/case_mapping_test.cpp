/*
 * Checks that lower-casing and case-blind comparison work on Unicode characters, not just ASCII,
 * and that malformed input is repaired rather than rejected.
 */
#include "backend/text/case_mapping.h"

#include <gtest/gtest.h>

namespace zivo::text {
namespace {

TEST(CaseMapping, LowerCasesBeyondAscii) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"Open SAFARI", "open safari"},
        {"\u00c0\u00c9\u00ce", "\u00e0\u00e9\u00ee"},
        {"Stra\u00dfe", "stra\u00dfe"},
        {"\u03a3\u0391\u03a3", "\u03c3\u03b1\u03c2"},  // final sigma
        {"\u0130", "i\u0307"},                         // dotted capital I: full mapping
        {"\u041c\u041e\u0421\u041a\u0412\u0410", "\u043c\u043e\u0441\u043a\u0432\u0430"},
        {"", ""},
    };
    // Printing the input names the failing row, since all rows share this one line.
    for (const Case& c : cases) EXPECT_EQ(lower(c.input), c.expected) << c.input;
}

TEST(CaseMapping, ComparesIgnoringCaseBeyondAscii) {
    EXPECT_TRUE(equalIgnoringCase("Desk Lamp", "desk lamp"));
    EXPECT_TRUE(equalIgnoringCase("\u00c9COLE", "\u00e9cole"));
    // Equality covers the whole text; a common beginning is not enough.
    EXPECT_FALSE(equalIgnoringCase("desk lamp", "desk lamps"));
    EXPECT_TRUE(containsIgnoringCase("\u00c9cole trip bring the PASSPORTS", "\u00e9cole"));
    EXPECT_TRUE(containsIgnoringCase("milk and BREAD", "bread"));
    // An empty search text counts as contained.
    EXPECT_TRUE(containsIgnoringCase("anything", ""));
    EXPECT_FALSE(containsIgnoringCase("milk", "bread"));
}

TEST(CaseMapping, InvalidBytesDoNotFail) {
    // The literal is split because a hex escape takes every hex digit after it, and "B" is one.
    EXPECT_EQ(lower(std::string("A\xff") + "B"), "a\uFFFDb");
}

}  // namespace
}  // namespace zivo::text
