#pragma once

#include "backend/store/database.h"

#include <nlohmann/json.hpp>

namespace zivo::tasks {

// CREATE TABLE IF NOT EXISTS for the old to-do table, which the app imports
// from once; nothing writes it any more.
void createTasksTable(store::Database& db);

// Every open task by due time (tasks without one last), then newest first,
// followed by at most 50 done tasks, newest first. Each is {id, title, due,
// done, created, reminded}. A database without the table has no tasks.
nlohmann::json listing(store::Database& db);

}  // namespace zivo::tasks
