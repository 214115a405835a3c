#include "backend/text/similarity.h"

#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "backend/text/utf8.h"

namespace zivo::text {
namespace {

struct Block {
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t size = 0;
};

class GestaltMatcher {
public:
    GestaltMatcher(std::u32string_view a, std::u32string_view b) : a_(a), b_(b) {
        for (std::size_t j = 0; j < b.size(); ++j) positionsInB_[b[j]].push_back(j);
        if (b.size() >= 200) {
            const std::size_t limit = b.size() / 100 + 1;
            for (auto it = positionsInB_.begin(); it != positionsInB_.end();) {
                it = it->second.size() > limit ? positionsInB_.erase(it) : std::next(it);
            }
        }
    }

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
                    if (j > 0) {
                        const auto prev = lengthEndingAt.find(j - 1);
                        if (prev != lengthEndingAt.end()) k = prev->second + 1;
                    }
                    next[j] = k;
                    if (k > best.size) best = {i + 1 - k, j + 1 - k, k};
                }
            }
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

}  // namespace

double similarityRatio(std::u32string_view a, std::u32string_view b) {
    const std::size_t total = a.size() + b.size();
    if (total == 0) return 1.0;
    const std::size_t matches = GestaltMatcher(a, b).matchedCharacters();
    return 2.0 * static_cast<double>(matches) / static_cast<double>(total);
}

double similarityRatio(std::string_view a, std::string_view b) {
    return similarityRatio(decodeUtf8(a), decodeUtf8(b));
}

}  // namespace zivo::text
