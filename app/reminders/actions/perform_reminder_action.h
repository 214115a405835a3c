#pragma once

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"
#include "app/documents/zivo_store.h"
#include "app/reminders/services/zivo_scheduler.h"

#include <QCoro/QCoroTask>

namespace zivo::reminders {

// The reminder services an action works on: the store it reads and the
// scheduler every change goes through.
struct ReminderServices {
    documents::ZivoStore& store;
    ZivoScheduler& scheduler;
};

// Carries out a reminder action of the assistant ({"kind": "reminder", "op":
// "add" | "list" | "done", ...}) at `now`, and answers the outcome
// {"success", "message"}: the message is the sentence shown and spoken. A
// request the app cannot carry out is a failed outcome, never a throw; a new
// reminder the store keeps but cannot write yet is a failed outcome that says
// why; any other failure of the store or scheduler is passed on.
QCoro::Task<Json> performReminderAction(ReminderServices services, Json action, LocalDateTime now);

}  // namespace zivo::reminders
