/*
 * Starts a backend process and checks that a get of /tasks answers 200 with exactly an empty tasks
 * array.
 */
#include "testing/backend/backend_process.h"

#include <gtest/gtest.h>

namespace {

TEST(TasksPath, AFreshDatabaseHasNoLegacyTasks) {
    zivo::testing::BackendProcess backend;
    ASSERT_TRUE(backend.running()) << backend.standardError();
    const auto answer = backend.get("/tasks");
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.json, (nlohmann::json{{"tasks", nlohmann::json::array()}}));
}

}  // namespace
