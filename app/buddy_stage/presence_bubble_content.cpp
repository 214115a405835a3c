/*
 * Picks the words and the style of the bubble for a mood: a fixed phrase, or the user's request or
 * the reply shortened to fit. An empty optional means no bubble at all, unlike a bubble with empty
 * text, which thinking uses to show its dots alone.
 */
#include "app/buddy_stage/presence_bubble_content.h"

#include "app/buddy_stage/presence_text.h"

namespace zivo::buddy_stage {

namespace {

QString listening() {
    return QStringLiteral("Yes? I\u2019m listening\u2026");
}

}  // namespace

std::optional<PresenceBubbleContent> PresenceBubbleContent::forMood(PresenceMood mood, const QString& text,
                                                                    const QString& request, double progress) {
    // Tested on the trimmed text, so a reply of nothing but white space gets the fallback phrase
    // instead of a blank bubble.
    const bool noText = text.trimmed().isEmpty();
    switch (mood) {
        case PresenceMood::idle:
            return std::nullopt;
        case PresenceMood::listening:
            return PresenceBubbleContent{.mood = mood, .text = listening()};
        case PresenceMood::hearing:
            // With no words in the request yet, the bubble reads the same as while listening.
            return PresenceBubbleContent{.mood = mood,
                                         .text = request.trimmed().isEmpty() ? listening() : transcriptTail(request)};
        case PresenceMood::thinking:
            return PresenceBubbleContent{.mood = mood, .text = {}, .dots = true, .thought = true};
        case PresenceMood::talking:
            return PresenceBubbleContent{.mood = mood,
                                         .text = noText ? QStringLiteral("\u2026") : replyWindow(text, progress)};
        case PresenceMood::done:
            return PresenceBubbleContent{.mood = mood, .text = noText ? QStringLiteral("Okay!") : shortReply(text)};
        case PresenceMood::confused:
            return PresenceBubbleContent{.mood = mood, .text = QStringLiteral("Sorry, say that again?")};
        case PresenceMood::goOn:
            return PresenceBubbleContent{.mood = mood, .text = QStringLiteral("Go on\u2026")};
    }
    // Reached when `mood` holds a value outside the enumerators, since the switch has no default.
    return std::nullopt;
}

}  // namespace zivo::buddy_stage
