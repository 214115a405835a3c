/*
 * Scores how alike two texts are by the characters they share in ordered blocks. The constructor
 * bounds `b` and indexes where its characters occur; ratio() looks up a candidate's characters
 * there, takes the longest block and goes on with the windows left and right of it. The scratch
 * rows are members that the const ratio() writes to, and each search has to leave them all zero
 * for the next.
 */
#include "backend/text/similarity.h"

#include <algorithm>
#include <tuple>

#include "backend/text/utf8.h"

namespace zivo::text {
namespace {

// A common run: a[i, i + size) equals b[j, j + size). Size 0 means nothing matched.
struct Block {
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t size = 0;
};

std::u32string_view bounded(std::u32string_view text) {
    return text.substr(0, std::min(text.size(), kMostComparedCharacters));
}

}  // namespace

SimilarityMatcher::SimilarityMatcher(std::string_view b) : SimilarityMatcher(decodeUtf8(b)) {}

SimilarityMatcher::SimilarityMatcher(std::u32string b) : b_(bounded(b)) {
    for (std::size_t j = 0; j < b_.size(); ++j) positionsInB_[b_[j]].push_back(j);
    // With 250 characters the limit is 3, so a character seen four times leaves the index. erase()
    // returns the next iterator, which keeps the loop valid.
    if (b_.size() >= 200) {
        const std::size_t limit = b_.size() / 100 + 1;
        for (auto it = positionsInB_.begin(); it != positionsInB_.end();) {
            it = it->second.size() > limit ? positionsInB_.erase(it) : std::next(it);
        }
    }
    // Index j + 1 holds the length of the match ending at b[j], so j = 0
    // needs no special case; zero means no match.
    lengthEndingAt_.assign(b_.size() + 1, 0);
    next_.assign(b_.size() + 1, 0);
}

double SimilarityMatcher::ratio(std::string_view a) const {
    return ratio(std::u32string_view(decodeUtf8(a)));
}

double SimilarityMatcher::ratio(std::u32string_view whole) const {
    const std::u32string_view a = bounded(whole);
    const std::u32string_view b = b_;
    // Uses the bounded lengths, so characters past the bound do not lower the ratio.
    const std::size_t length = a.size() + b.size();
    if (length == 0) return 1.0;

    auto longestMatch = [&](std::size_t alo, std::size_t ahi, std::size_t blo, std::size_t bhi) {
        // Starting at the window's corner lets the extension below find a block even when the
        // index yields nothing, as for equal texts whose characters were all dropped.
        Block best{alo, blo, 0};
        std::vector<std::size_t> touched;
        std::vector<std::size_t> touchedNext;
        for (std::size_t i = alo; i < ahi; ++i) {
            touchedNext.clear();
            const auto found = positionsInB_.find(a[i]);
            if (found != positionsInB_.end()) {
                for (std::size_t j : found->second) {
                    if (j < blo) continue;
                    if (j >= bhi) break;
                    // Reads the row of a[i - 1]. Only indexes above blo are ever written, so a
                    // block cannot reach back past the window.
                    const std::size_t k = lengthEndingAt_[j] + 1;
                    next_[j + 1] = k;
                    touchedNext.push_back(j + 1);
                    // Positions ascend and the comparison is strict, so the earliest block wins a
                    // tie.
                    if (k > best.size) best = {i + 1 - k, j + 1 - k, k};
                }
            }
            // The old row is zeroed before the new one goes in, as both may use the same index.
            for (std::size_t t : touched) lengthEndingAt_[t] = 0;
            for (std::size_t t : touchedNext) lengthEndingAt_[t] = next_[t], next_[t] = 0;
            std::swap(touched, touchedNext);
        }
        for (std::size_t t : touched) lengthEndingAt_[t] = 0;
        // Characters dropped by autojunk may still extend a block at its ends.
        while (best.i > alo && best.j > blo && a[best.i - 1] == b[best.j - 1]) {
            --best.i, --best.j, ++best.size;
        }
        while (best.i + best.size < ahi && best.j + best.size < bhi && a[best.i + best.size] == b[best.j + best.size]) {
            ++best.size;
        }
        return best;
    };

    std::size_t matches = 0;
    std::vector<std::tuple<std::size_t, std::size_t, std::size_t, std::size_t>> queue{{0, a.size(), 0, b.size()}};
    while (!queue.empty()) {
        const auto [alo, ahi, blo, bhi] = queue.back();
        queue.pop_back();
        const Block m = longestMatch(alo, ahi, blo, bhi);
        if (m.size == 0) continue;
        matches += m.size;
        // A side is queued only if both texts have characters left there. "slack" against "slak"
        // gives "sla", then "k": 2 * 4 / 9.
        if (alo < m.i && blo < m.j) queue.emplace_back(alo, m.i, blo, m.j);
        if (m.i + m.size < ahi && m.j + m.size < bhi) queue.emplace_back(m.i + m.size, ahi, m.j + m.size, bhi);
    }
    return 2.0 * static_cast<double>(matches) / static_cast<double>(length);
}

double similarityRatio(std::u32string_view a, std::u32string_view b) {
    return SimilarityMatcher(std::u32string(b)).ratio(a);
}

double similarityRatio(std::string_view a, std::string_view b) {
    return SimilarityMatcher(b).ratio(a);
}

}  // namespace zivo::text
