/*
 * Creates the old tasks table and reads it out as a JSON array. The listing runs two queries, open
 * tasks and then done ones, and both append to the same array through one helper, so the order of
 * the calls is the order of the output.
 */
#include "backend/tasks/legacy_tasks.h"

namespace zivo::tasks {
namespace {

bool hasTasksTable(store::Database& db) {
    auto table = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'tasks'");
    return table.step();
}

void appendRows(store::Statement& rows, nlohmann::json& out) {
    while (rows.step()) {
        // The integer flags become booleans, with any value but 0 read as true, and a missing due
        // time becomes JSON null.
        out.push_back({{"id", rows.integer("id")},
                       {"title", rows.text("title")},
                       {"due", rows.isNull("due") ? nlohmann::json() : nlohmann::json(rows.text("due"))},
                       {"done", rows.integer("done") != 0},
                       {"created", rows.text("created")},
                       {"reminded", rows.integer("reminded") != 0}});
    }
}

}  // namespace

void createTasksTable(store::Database& db) {
    db.execute(
        "CREATE TABLE IF NOT EXISTS tasks ("
        "id INTEGER PRIMARY KEY, "
        "title TEXT NOT NULL, "
        "due TEXT, "
        "done INTEGER NOT NULL DEFAULT 0, "
        "created TEXT NOT NULL, "
        "reminded INTEGER NOT NULL DEFAULT 0)");
}

nlohmann::json listing(store::Database& db) {
    nlohmann::json tasks = nlohmann::json::array();
    // Must come before the queries, because SQLite cannot prepare a statement on a table that does
    // not exist.
    if (!hasTasksTable(db)) return tasks;
    // The expression due IS NULL yields 0 or 1, so tasks with a due time sort first.
    auto open = db.prepare(
        "SELECT id, title, due, done, created, reminded FROM tasks WHERE done = 0 "
        "ORDER BY due IS NULL, due, id DESC");
    appendRows(open, tasks);
    auto done = db.prepare(
        "SELECT id, title, due, done, created, reminded FROM tasks WHERE done != 0 "
        "ORDER BY id DESC LIMIT 50");
    appendRows(done, tasks);
    return tasks;
}

}  // namespace zivo::tasks
