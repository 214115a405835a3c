/*
 * Turns the model's final text into one line that can be read aloud. Marks go and whitespace is
 * collapsed first, so that sentences are split on plain text. Trailing offers are dropped next,
 * and the length limit comes last, on what is left.
 */
#include "backend/planner/spoken_reply.h"

#include <vector>

#include "backend/text/regex.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::planner {
namespace {

constexpr std::size_t kMaxReply = 590;

std::vector<std::string> sentencesOf(const std::string& text) {
    static const text::Regex end(R"((?<=[.!?…])\s+)");
    return end.split(text);
}

}  // namespace

bool isFollowUp(std::string_view sentence) {
    static const text::Regex opening(
        R"(^(?:would\s+you\s+like|would\s+you\s+want|do\s+you\s+want|do\s+you\s+need|shall\s+i|should\s+i|)"
        R"(want\s+me\s+to|can\s+i\s+help|is\s+there\s+anything|anything\s+else|let\s+me\s+know|feel\s+free|)"
        R"(if\s+you\s+like|if\s+you'd\s+like|if\s+you\s+would\s+like|if\s+you\s+want|if\s+you\s+need|)"
        R"(need\s+anything|need\s+help\s+with|hope\s+this\s+helps|hope\s+that\s+helps|i\s+can\s+also|)"
        R"(i\s+could\s+also|just\s+say|just\s+ask|tell\s+me\s+if)\b)",
        text::Regex::Phrase);
    const std::string plain = text::replaceAll(text::stripLeft(text::strip(sentence), "\"“("), "’", "'");
    return opening.matchAtStart(plain).has_value();
}

std::string spokenReply(std::string_view answer) {
    static const text::Regex marks(R"([*#`]+)");
    std::string reply = text::collapseSpaces(marks.substitute(answer, ""));

    // The first sentence stays even when it is itself an offer, so a reply made only of offers
    // isn't emptied.
    auto sentences = sentencesOf(reply);
    while (sentences.size() > 1 && isFollowUp(sentences.back())) sentences.pop_back();
    reply = text::join(sentences, " ");

    if (text::length(reply) > kMaxReply) {
        // At most 587 characters are kept, then cut back to the last space so that no word ends
        // half spoken.
        reply = text::cut(reply, kMaxReply - 3);
        if (const auto space = reply.rfind(' '); space != std::string::npos) reply.resize(space);
        reply += "…";
    }
    return reply;
}

}  // namespace zivo::planner
