#pragma once

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"
#include "app/reminders/actions/perform_reminder_action.h"

#include <QCoro/QCoroTask>

namespace zivo::reminders {

// Moves the tasks of the backend's old task table (GET /tasks: `title`, `due`,
// `done`, `created`) into reminders at `now` and answers how many it saved.
// A task without a title, and one the store already holds with the same
// title and due time, is skipped, so running it again adds nothing. A done
// task is stored completed; an open one whose time has passed is stored as
// already nudged, so the buddy does not chase it. A failing save passes on.
QCoro::Task<int> importBackendTasks(ReminderServices services, Json tasks, LocalDateTime now);

}  // namespace zivo::reminders
