/*
 * Turns chat entries into text and colour, and works out the smallest change that brings the shown
 * lines up to the log.
 */
#include "app/home/conversation_lines.h"

#include "app/ui/workspace_colours.h"

#include <algorithm>

namespace zivo::home {

QString chatLineText(const assistant::ChatEntry& entry) {
    if (entry.agents) return entry.who + QStringLiteral(" · ") + *entry.agents + QStringLiteral(": ") + entry.text;
    return entry.who + QStringLiteral(": ") + entry.text;
}

QRgb chatLineColour(const QString& who) {
    if (who == u"You") return ui::colour::kGrey;
    if (who == u"Notice") return ui::colour::kAccentPurple;
    return ui::colour::kGreen;
}

ChatLinesUpdate chatLinesUpdate(const std::vector<assistant::ChatEntry>& shown,
                                const std::vector<assistant::ChatEntry>& log) {
    // Tries the smallest drop first, so the longest overlap wins. Shown A, B, C against log B, C,
    // D fails at drop 0 and matches at drop 1, giving {1, 2}: A goes and D is added.
    for (std::size_t drop = 0; drop < shown.size(); ++drop) {
        const std::size_t kept = shown.size() - drop;
        if (kept <= log.size() && std::equal(shown.begin() + std::ptrdiff_t(drop), shown.end(), log.begin()))
            return {drop, kept};
    }
    return {shown.size(), 0};
}

bool clearsCommandField(const QString& fieldText, const QString& sentRequest) {
    return fieldText.trimmed() == sentRequest.trimmed();
}

}  // namespace zivo::home
