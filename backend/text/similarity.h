#pragma once
// The Ratcliff/Obershelp ("gestalt pattern matching") similarity ratio, for
// fuzzy matching of spoken app and skill names.
//
// Computed exactly like the classic sequence matcher: find the longest
// matching block (ties go to the earliest position in `a`, then in `b`),
// recurse on the parts left and right of it, and answer
// 2 * matched characters / (length of a + length of b); 1.0 when both are
// empty. Characters are code points.
//
// The ratio is not symmetric. Callers pass the candidate name as `a` and
// the spoken name as `b`.
//
// The classic matcher's "autojunk" rule is kept too: when `b` has 200 or
// more characters, characters occurring in more than 1% of it (plus one) are
// not used to start a block. Names are far shorter, so it never applies to
// them; it is kept so that long texts give the same ratios as well.
//
// Only the first kMostComparedCharacters code points of each text are
// compared, which bounds the work one pair can cost; names and titles are far
// shorter, and their ratios are unchanged.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zivo::text {

inline constexpr std::size_t kMostComparedCharacters = 1000;

// The ratio of many candidates against one spoken name: the name's index is
// built once and reused for every candidate. One matcher serves one thread.
class SimilarityMatcher {
public:
    explicit SimilarityMatcher(std::string_view b);
    explicit SimilarityMatcher(std::u32string b);

    double ratio(std::u32string_view a) const;
    double ratio(std::string_view a) const;

private:
    std::u32string b_;
    std::unordered_map<char32_t, std::vector<std::size_t>> positionsInB_;
    // Scratch rows of match lengths, kept between candidates.
    mutable std::vector<std::size_t> lengthEndingAt_;
    mutable std::vector<std::size_t> next_;
};

double similarityRatio(std::u32string_view a, std::u32string_view b);
double similarityRatio(std::string_view a, std::string_view b);

}  // namespace zivo::text
