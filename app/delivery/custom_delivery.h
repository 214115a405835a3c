#pragma once

#include "app/base/local_date_time.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace zivo::delivery {

// An alert of the main window (important mail, the evening memory summary)
// shown on the reminders' stage. Made by the caller; never nudged.
struct CustomDelivery {
    QString id;  // unique per alert; also the id of its stand-in reminder
    QString title;
    QString line;
    QString heading;
    QString doneLabel;
    QString snoozeLabel;
    QString dismissLabel;
    QString icon;  // the done button's icon, by name
    Microseconds snoozeFor{0};
    std::function<QCoro::Task<void>()> onDone;
    std::function<QCoro::Task<void>()> onDismiss;  // may be empty
    std::function<QCoro::Task<void>(Microseconds)> onSnooze;
    QString doneReply;
    QString snoozeReply;
    std::optional<QString> dismissReply;  // none: one of the buddy's own dismissed lines
};

}  // namespace zivo::delivery
