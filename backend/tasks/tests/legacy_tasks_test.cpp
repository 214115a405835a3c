/*
 * Checks listing() against a real database file in a temporary folder, first without the table,
 * then with rows that pin down the order, the limit on done tasks and the JSON shape. GoogleTest
 * builds a new fixture for each test, so both start from a fresh database.
 */
#include "backend/tasks/legacy_tasks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/backend/temporary_folder.h"

namespace zivo::tasks {
namespace {

using nlohmann::json;

class LegacyTasksTest : public ::testing::Test {
protected:
    ~LegacyTasksTest() override {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Declared before db, whose initializer uses it.
    std::filesystem::path folder = zivo::testing::makeTemporaryFolder("zivo-tasks");
    store::Database db = store::Database::open(folder / "zivo.sqlite3");
};

TEST_F(LegacyTasksTest, ADatabaseWithoutTheTableHasNoTasks) {
    EXPECT_EQ(listing(db), json::array());
}

TEST_F(LegacyTasksTest, ListsOpenTasksByDueTimeThenDoneTasksNewestFirst) {
    createTasksTable(db);
    auto insert =
        db.prepare("INSERT INTO tasks (id, title, due, done, created, reminded) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    const auto add = [&](int id, const char* title, std::optional<std::string> due, int done) {
        insert.bindAll(id, title, due, done, "2026-10-01T08:00", id % 2).run();
        insert.reset();
    };
    add(1, "no due, older", std::nullopt, 0);
    add(2, "later", "2026-10-20T09:00", 0);
    add(3, "sooner", "2026-10-15T09:00", 0);
    add(4, "no due, newer", std::nullopt, 0);
    add(5, "same time, older", "2026-10-20T09:00", 0);
    // These are 55 done tasks, five over the limit, so ids 6 to 10 drop out.
    for (int id = 6; id <= 60; ++id) add(id, "done", std::nullopt, 1);

    const json tasks = listing(db);
    std::vector<int> ids;
    for (const auto& task : tasks) ids.push_back(task["id"]);
    // Tasks with the same due time (5, 2) and with none (4, 1) both put the higher id first.
    std::vector<int> expected = {3, 5, 2, 4, 1};
    for (int id = 60; id > 10; --id) expected.push_back(id);  // only the 50 newest done tasks
    EXPECT_EQ(ids, expected);

    EXPECT_EQ(tasks[0], (json{{"id", 3},
                              {"title", "sooner"},
                              {"due", "2026-10-15T09:00"},
                              {"done", false},
                              {"created", "2026-10-01T08:00"},
                              {"reminded", true}}));
    // Position 3 is id 4 and position 5 is id 60, the first done task.
    EXPECT_EQ(tasks[3]["due"], nullptr);
    EXPECT_EQ(tasks[5]["done"], true);
}

}  // namespace
}  // namespace zivo::tasks
