/*
 * Matches a spoken name to task titles in three passes, from strict to loose, and stops at the
 * first that finds something. Comparisons use lower-cased copies that share their index with the
 * titles, so results keep the original spelling.
 */
#include "backend/tasks/find.h"

#include "backend/text/case_mapping.h"
#include "backend/text/similarity.h"
#include "backend/text/string_ops.h"

namespace zivo::tasks {
namespace {

constexpr double kLeastRatio = 0.7;

}  // namespace

std::string stripName(std::string_view name) {
    return text::strip(name, " \t\n\r\f\v.!?");
}

std::vector<std::string> find(std::string_view name, const std::vector<std::string>& titles) {
    const std::string wanted = stripName(text::lower(name));
    std::vector<std::string> lowered;
    lowered.reserve(titles.size());
    for (const auto& title : titles) lowered.push_back(text::lower(title));

    std::vector<std::string> found;
    for (size_t i = 0; i < titles.size(); ++i) {
        if (lowered[i] == wanted) found.push_back(titles[i]);
    }
    if (!found.empty()) return found;
    for (size_t i = 0; i < titles.size(); ++i) {
        // An empty wanted name is contained in every title, so this pass then returns them all.
        if (lowered[i].find(wanted) != std::string::npos) found.push_back(titles[i]);
    }
    if (!found.empty()) return found;

    const std::string* best = nullptr;
    size_t bestIndex = 0;
    // Below any real ratio, so the first title is taken and best is set before a tie reads it.
    double bestRatio = -1.0;
    const text::SimilarityMatcher matcher(wanted);
    for (size_t i = 0; i < titles.size(); ++i) {
        const double ratio = matcher.ratio(lowered[i]);
        if (ratio > bestRatio || (ratio == bestRatio && titles[i] > *best)) {
            best = &titles[i];
            bestIndex = i;
            bestRatio = ratio;
        }
    }
    if (!best || bestRatio < kLeastRatio) return found;
    for (size_t i = 0; i < titles.size(); ++i) {
        // Brings in twins of the winner: "Call Mum" also returns "call mum".
        if (lowered[i] == lowered[bestIndex]) found.push_back(titles[i]);
    }
    return found;
}

}  // namespace zivo::tasks
