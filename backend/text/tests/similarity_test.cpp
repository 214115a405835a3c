/*
 * Tests the similarity ratio in two ways: against ratios worked out by hand, and against a simpler
 * matcher kept here that builds everything anew for each pair. The second way runs one
 * SimilarityMatcher over many rows, so anything left in its scratch rows by one candidate would
 * show up as a difference in a later one. Generated texts stay within the compared length, because
 * the simpler matcher has no such bound.
 */
#include "backend/text/similarity.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "backend/text/utf8.h"

namespace zivo::text {
namespace {

// The per-pair ratio as it was before the reusable matcher: a fresh index
// for every pair, no bound on length. Kept here as the reference.
namespace reference {

struct Block {
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t size = 0;
};

// Holds views only, so both texts must outlive it. Its index covers `b` and follows the same rule
// for frequent characters as the class under test.
class PerPairMatcher {
public:
    PerPairMatcher(std::u32string_view a, std::u32string_view b) : a_(a), b_(b) {
        for (std::size_t j = 0; j < b.size(); ++j) positionsInB_[b[j]].push_back(j);
        if (b.size() >= 200) {
            const std::size_t limit = b.size() / 100 + 1;
            for (auto it = positionsInB_.begin(); it != positionsInB_.end();) {
                it = it->second.size() > limit ? positionsInB_.erase(it) : std::next(it);
            }
        }
    }

    // Adds up block sizes over a stack of windows. The order in which windows are taken does not
    // affect the sum, and each new window is smaller than the one it came from, so the loop ends.
    std::size_t matchedCharacters() const {
        std::size_t total = 0;
        std::vector<std::tuple<std::size_t, std::size_t, std::size_t, std::size_t>> queue{{0, a_.size(), 0, b_.size()}};
        while (!queue.empty()) {
            const auto [alo, ahi, blo, bhi] = queue.back();
            queue.pop_back();
            const Block m = longestMatch(alo, ahi, blo, bhi);
            if (m.size == 0) continue;
            total += m.size;
            if (alo < m.i && blo < m.j) queue.emplace_back(alo, m.i, blo, m.j);
            if (m.i + m.size < ahi && m.j + m.size < bhi) {
                queue.emplace_back(m.i + m.size, ahi, m.j + m.size, bhi);
            }
        }
        return total;
    }

private:
    // Finds the longest common block inside the two windows, row by row over `a`. Each row is a
    // fresh map, which needs no clearing, where the class under test reuses vectors.
    Block longestMatch(std::size_t alo, std::size_t ahi, std::size_t blo, std::size_t bhi) const {
        Block best{alo, blo, 0};
        // lengthEndingAt[j] = length of the match ending at a[i-1], b[j].
        std::unordered_map<std::size_t, std::size_t> lengthEndingAt;
        for (std::size_t i = alo; i < ahi; ++i) {
            std::unordered_map<std::size_t, std::size_t> next;
            const auto found = positionsInB_.find(a_[i]);
            if (found != positionsInB_.end()) {
                for (std::size_t j : found->second) {
                    if (j < blo) continue;
                    if (j >= bhi) break;
                    std::size_t k = 1;
                    // `j` is unsigned, so j - 1 would wrap round at 0.
                    if (j > 0) {
                        const auto prev = lengthEndingAt.find(j - 1);
                        if (prev != lengthEndingAt.end()) k = prev->second + 1;
                    }
                    next[j] = k;
                    if (k > best.size) best = {i + 1 - k, j + 1 - k, k};
                }
            }
            // Replacing the whole map forgets positions the current character did not match, which
            // ends their runs.
            lengthEndingAt = std::move(next);
        }
        // Characters dropped by autojunk may still extend a block at its ends.
        while (best.i > alo && best.j > blo && a_[best.i - 1] == b_[best.j - 1]) {
            --best.i, --best.j, ++best.size;
        }
        while (best.i + best.size < ahi && best.j + best.size < bhi &&
               a_[best.i + best.size] == b_[best.j + best.size]) {
            ++best.size;
        }
        return best;
    }

    std::u32string_view a_;
    std::u32string_view b_;
    std::unordered_map<char32_t, std::vector<std::size_t>> positionsInB_;
};

// Same formula as the class under test, so the results can be compared as doubles.
double ratio(std::u32string_view a, std::u32string_view b) {
    const std::size_t total = a.size() + b.size();
    if (total == 0) return 1.0;
    return 2.0 * static_cast<double>(PerPairMatcher(a, b).matchedCharacters()) / static_cast<double>(total);
}

}  // namespace reference

// One pair with its expected ratio in either order, as swapping the texts may change the result.
struct RatioCase {
    std::string a;
    std::string b;
    double forward;   // similarityRatio(a, b)
    double backward;  // similarityRatio(b, a)
};

TEST(Similarity, MatchesTheGestaltMatcherInBothOrders) {
    // 300 characters, "a" and "b" 150 times each. The limit at that length is 4, so both leave the
    // index.
    const std::string longA = [] {
        std::string s;
        for (int i = 0; i < 150; ++i) s += "ab";
        return s;
    }();
    // Traced for "tide" and "diet": "t" matches first, at the end of "diet", leaving nothing on
    // either side, so 2 * 1 / 8. The other way round "d" matches, then "e", so 2 * 2 / 8. In the
    // last row the index is empty, yet extending from the start matches all 300 characters.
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

TEST(Similarity, OneMatcherReusedOverManyRowsAnswersWhatEachPairDid) {
    // Rows of a small alphabet repeat characters and blocks, so they exercise
    // ties, recursion and (past 200 characters) autojunk.
    std::mt19937 random(7);
    const auto text = [&](std::size_t length) {
        std::u32string s;
        // With five letters, at least one occurs 50 times or more in 250 characters, far above the
        // limit of 3.
        for (std::size_t i = 0; i < length; ++i) s += char32_t(U'a' + random() % 5);
        return s;
    };
    std::vector<std::u32string> spoken = {U"notion", U"visual studio code", U"", text(40), text(250), text(999)};
    std::vector<std::u32string> rows = {U"lotion", U"vs code", U"", U"caf\u00e9", U"tide", U"diet"};
    // Lengths on both sides of 200, and up to the full compared length of 1000.
    for (std::size_t length : {1, 3, 10, 30, 120, 199, 200, 201, 400, 1000}) rows.push_back(text(length));
    for (const std::u32string& b : spoken) {
        // Built once per spoken text and used for every row, as the rows must not influence each
        // other.
        const SimilarityMatcher matcher{std::u32string(b)};
        for (const std::u32string& a : rows) {
            EXPECT_DOUBLE_EQ(matcher.ratio(std::u32string_view(a)), reference::ratio(a, b))
                << encodeUtf8(a) << " / " << encodeUtf8(b);
        }
    }
}

TEST(Similarity, OnlyTheStartOfALongTextIsCompared) {
    const std::string start(kMostComparedCharacters, 'x');
    // The tails share no character and differ in length, so 1.0 is possible only if neither is
    // compared nor counted in the total. The repeated "x" is too frequent for the index; the block
    // comes from extension alone.
    EXPECT_DOUBLE_EQ(similarityRatio(start + std::string(50000, 'y'), start + std::string(70000, 'z')), 1.0);
}

}  // namespace
}  // namespace zivo::text
