#pragma once

#include <QString>
#include <QStringList>

namespace zivo::assistant {

// Who worked on an answer, as its chat line shows it: the helpers joined with
// ", ", led by "Planner → " when the planner was among them.
QString helperLabel(const QStringList& agents);

}  // namespace zivo::assistant
