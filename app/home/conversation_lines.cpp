#include "app/home/conversation_lines.h"

#include "app/ui/workspace_colours.h"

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

bool clearsCommandField(const QString& fieldText, const QString& sentRequest) {
    return fieldText.trimmed() == sentRequest.trimmed();
}

}  // namespace zivo::home
