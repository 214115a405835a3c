/*
 * Makes the helper line by pulling the planner to the front, wherever it stood: Mail, Planner,
 * Notes gives "Planner → Mail, Notes". The others keep their order, and no agents give an empty
 * text.
 */
#include "app/assistant/helper_label.h"

namespace zivo::assistant {

QString helperLabel(const QStringList& agents) {
    QStringList others;
    bool planner = false;
    for (const QString& agent : agents) {
        if (agent == u"Planner") {
            planner = true;
        } else {
            others.append(agent);
        }
    }
    const QString joined = others.join(QStringLiteral(", "));
    if (!planner) return joined;
    return others.isEmpty() ? QStringLiteral("Planner") : QStringLiteral("Planner → ") + joined;
}

}  // namespace zivo::assistant
