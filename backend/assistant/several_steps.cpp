/*
 * Decides by one pattern whether a sentence reads as several steps, with a single open-and-search
 * request excepted.
 */
#include "backend/assistant/several_steps.h"

#include "backend/assistant/phrases.h"
#include "backend/text/regex.h"

namespace zivo::assistant {

bool needsPlanner(std::string_view text) {
    // A bare "and" counts before a listed verb: "buy milk and eggs" does not match, "buy milk and
    // call" neither, "buy milk and open Safari" does.
    static const text::Regex connector(
        R"(\b(?:and\s+then|then|after\s+that|afterwards|and\s+also)\b|\band\s+(?:open|launch|search|google|look\s+up|)"
        R"(find|save|make|create|write|take|note|remember|read|type|press|turn|switch|close|quit|minimise|minimize|)"
        R"(go|visit|play|tell|show|list|add|run|start|check|summarise|summarize)\b)",
        text::Regex::Phrase);
    return connector.contains(text) && !isOpenAndSearch(text);
}

}  // namespace zivo::assistant
