#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace zivo {

// Starts work nobody waits for; a failure is logged as
// "Zivo: <label> failed: <error>" instead of being lost.
void runInBackground(QCoro::Task<void> task, const QString& label);

}  // namespace zivo
