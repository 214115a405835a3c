/*
 * Sorts a request by its wording into one of two effort levels, then gives the level's name and
 * output limit.
 */
#include "backend/planner/effort.h"

#include "backend/text/regex.h"

namespace zivo::planner {

Effort effortFor(std::string_view text) {
    // Built once and reused by later calls. The outer \b keeps "rain" from matching inside
    // "brain"; 20\d\d accepts 2019 but not 1999.
    static const text::Regex webHints(
        R"(\b(?:search|look\s+up|looking\s+up|look\s+it\s+up|look\s+that\s+up|looking\s+it\s+up|looking\s+that\s+up|)"
        R"(google|web|online|internet|news|headlines?|latest|current|currently|today|today['’]s|todays|tonight|)"
        R"(tomorrow|yesterday|weather|forecast|temperature|rain|prices?|cost|stock|scores?|results?|who\s+won|)"
        R"(open\s+now|near\s+me|nearby|recent|recently|this\s+week|this\s+month|this\s+year|20\d\d|website|site|)"
        R"(link|exchange\s+rate|traffic|flights?)\b)",
        text::Regex::Phrase);
    return webHints.contains(text) ? Effort::low : Effort::minimal;
}

std::string effortName(Effort effort) {
    return effort == Effort::low ? "low" : "minimal";
}

int maxOutputTokens(Effort effort) {
    return effort == Effort::low ? 5000 : 1200;
}

}  // namespace zivo::planner
