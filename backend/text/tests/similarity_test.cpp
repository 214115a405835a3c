#include "backend/text/similarity.h"

#include <gtest/gtest.h>

#include <string>

namespace zivo::text {
namespace {

struct RatioCase {
    std::string a;
    std::string b;
    double forward;   // similarityRatio(a, b)
    double backward;  // similarityRatio(b, a)
};

TEST(Similarity, MatchesTheGestaltMatcherInBothOrders) {
    const std::string longA = [] {
        std::string s;
        for (int i = 0; i < 150; ++i) s += "ab";
        return s;
    }();
    const RatioCase cases[] = {
        {"notion", "lotion", 10.0 / 12, 10.0 / 12},
        {"slack", "slak", 8.0 / 9, 8.0 / 9},
        {"visual studio code", "vs code", 0.56, 0.56},
        {"photo booth", "photos", 10.0 / 17, 10.0 / 17},
        // Not symmetric: the longest block is found from the first string.
        {"tide", "diet", 0.25, 0.5},
        {"qabxcd", "abycdf", 2.0 / 3, 2.0 / 3},
        {"caf\u00e9", "cafe", 0.75, 0.75},  // code points, not bytes
        {"", "", 1.0, 1.0},
        {"abc", "", 0.0, 0.0},
        // Long second strings: characters in over 1% of it start no block.
        {"xy" + longA, longA, 0.0, 0.0},
        {longA + "q", "q" + longA, 2.0 / 602, 2.0 / 602},
        {longA, longA, 1.0, 1.0},
    };
    for (const RatioCase& c : cases) {
        EXPECT_DOUBLE_EQ(similarityRatio(c.a, c.b), c.forward) << c.a << " / " << c.b;
        EXPECT_DOUBLE_EQ(similarityRatio(c.b, c.a), c.backward) << c.b << " / " << c.a;
    }
}

}  // namespace
}  // namespace zivo::text
