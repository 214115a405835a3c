#include "backend/speech/live_budget.h"

#include "backend/speech/speakable.h"
#include "backend/text/follow_up.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::speech {

std::optional<std::string> LiveBudget::admit(std::string_view sentence) {
    std::string piece = speakable(sentence);
    if (piece.empty()) return std::nullopt;
    if (started() && text::isFollowUp(piece)) return std::nullopt;
    if (chars_ >= kLiveMaxChars) return std::nullopt;
    const std::size_t room = kLiveMaxChars - chars_;
    if (text::length(piece) > room) {
        // One character of the room is kept for the "…", so the answer never
        // says more than the budget.
        std::string cut = text::cut(piece, room - 1);
        if (const auto blank = cut.rfind(' '); blank != std::string::npos) cut.erase(blank);
        cut = text::stripRight(cut);
        if (cut.empty()) return std::nullopt;
        piece = cut + "\u2026";
    }
    chars_ += text::length(piece);
    return piece;
}

}  // namespace zivo::speech
