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

#include <string_view>

namespace zivo::text {

double similarityRatio(std::u32string_view a, std::u32string_view b);
double similarityRatio(std::string_view a, std::string_view b);

}  // namespace zivo::text
