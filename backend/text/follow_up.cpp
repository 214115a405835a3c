/*
 * Tells whether a sentence opens with a stock offer or question, by tidying its start and trying
 * one case-insensitive pattern there.
 */
#include "backend/text/follow_up.h"

#include <string>

#include "backend/text/regex.h"
#include "backend/text/string_ops.h"

namespace zivo::text {

bool isFollowUp(std::string_view sentence) {
    // The closing \b demands a whole word, so "just ask" matches and "just asking" does not.
    static const Regex opening(
        R"(^(?:would you like|would you want|do you want|do you need|shall i|should i|want me to|can i help|)"
        R"(is there anything|anything else|let me know|feel free|if you like|if you'd like|if you would like|)"
        R"(if you want|if you need|need anything|need help with|hope this helps|hope that helps|i can also|)"
        R"(i could also|just say|just ask|tell me if)\b)",
        Regex::IgnoreCase);
    const std::string opened = stripLeft(strip(sentence), "\"\u201c(");
    // Curly apostrophes become straight ones because the pattern spells "if you'd like" with a
    // straight one.
    return opening.matchAtStart(replaceAll(opened, "\u2019", "'")).has_value();
}

}  // namespace zivo::text
