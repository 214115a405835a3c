// The data file as a real computer leaves it: damaged, from a newer Zivo,
// another program's, in a read-only folder; and a clean stop.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "backend/store/database.h"
#include "testing/backend/backend_process.h"
#include "testing/backend/file_modes.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::testing {
namespace {

std::set<std::string> tablesIn(const std::filesystem::path& file) {
    auto db = store::Database::openPlain(file.string(), SQLITE_OPEN_READONLY);
    auto rows = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
    std::set<std::string> names;
    while (rows.step()) names.insert(rows.text("name"));
    return names;
}

class DataProblemTest : public ::testing::Test {
protected:
    void TearDown() override {
        ::chmod(data_.c_str(), 0700);
        std::filesystem::remove_all(work_);
    }

    BackendProcess::Options options() const {
        BackendProcess::Options options;
        options.dataDir = data_;
        return options;
    }

    // A data folder with Zivo's file holding `count` notes, as a clean stop leaves it.
    void saveNotes(int count) {
        BackendProcess backend(options());
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(backend.post("/notes/save", {{"title", "Note " + std::to_string(i)}, {"body", "words"}}).status,
                      200);
        }
        backend.stop();
    }

    void makeFile(const char* sql) {
        std::filesystem::create_directories(data_);
        store::Database::openPlain(file_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).execute(sql);
    }

    // The problem /version tells, after the program said it once in its log.
    nlohmann::json problemOf(BackendProcess& backend) {
        const HttpAnswer version = backend.get("/version");
        EXPECT_EQ(version.status, 200);
        const nlohmann::json problem = version.json.value("data_problem", nlohmann::json());
        if (problem.is_object()) {
            EXPECT_NE(backend.standardError().find("zivo-backend: " + problem.value("message", "?") + "\n"),
                      std::string::npos)
                << backend.standardError();
            const HttpAnswer state = backend.get("/state");
            EXPECT_EQ(state.status, 503);
            EXPECT_EQ(state.error(), problem.value("message", "?"));
            EXPECT_EQ(backend.post("/notes/save", {{"title", "Lost?"}}).status, 503);
        }
        return problem;
    }

    std::filesystem::path work_ = makeTemporaryFolder("zivo-data-problem");
    std::filesystem::path data_ = work_ / "data";
    std::filesystem::path file_ = data_ / "zivo.sqlite3";
};

TEST_F(DataProblemTest, ADamagedFileIsSaidAndMovedAsideForAFreshOneWithoutARestart) {
    saveNotes(3);
    std::filesystem::resize_file(file_, std::filesystem::file_size(file_) / 2);
    const std::string damaged = fileContent(file_);

    BackendProcess backend(options());
    const nlohmann::json problem = problemOf(backend);
    ASSERT_TRUE(problem.is_object());
    EXPECT_EQ(problem["cause"], "damaged");
    EXPECT_EQ(problem["file"], file_.string());
    EXPECT_EQ(problem["can_move_aside"], true);
    EXPECT_EQ(problem["message"], "Zivo's data file " + file_.string() + " is damaged and can't be read.");

    const HttpAnswer moved = backend.post("/data/move-aside", nlohmann::json::object());
    ASSERT_EQ(moved.status, 200) << moved.body;
    const std::filesystem::path aside = moved.json["moved_to"].get<std::string>();
    EXPECT_EQ(aside.parent_path(), data_);
    EXPECT_EQ(aside.filename().string().rfind("zivo.sqlite3.damaged-", 0), 0u) << aside;
    EXPECT_EQ(fileContent(aside), damaged);

    EXPECT_FALSE(backend.get("/version").json.contains("data_problem"));
    EXPECT_EQ(backend.get("/state").json["notes"], nlohmann::json::array());
    EXPECT_EQ(backend.post("/notes/save", {{"title", "Fresh"}}).status, 200);
    const HttpAnswer again = backend.post("/data/move-aside", nlohmann::json::object());
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.error(), "Zivo's data file is fine, so there's nothing to move aside.");
    backend.stop();
    EXPECT_EQ(fileContent(aside), damaged);
}

TEST_F(DataProblemTest, ANewerOrForeignFileIsNeitherWrittenToNorGivenZivosTables) {
    struct Case {
        const char* cause;
        const char* sql;
        std::set<std::string> tables;
    };
    const Case cases[] = {
        {"newer",
         "CREATE TABLE notes (id INTEGER PRIMARY KEY, title TEXT, body TEXT, colour TEXT);"
         "INSERT INTO notes (title, body, colour) VALUES ('Kept', '', 'red'); PRAGMA user_version = 99",
         {"notes"}},
        {"foreign",
         "CREATE TABLE photos (id INTEGER PRIMARY KEY, path TEXT); INSERT INTO photos (path) VALUES ('a')",
         {"photos"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        std::filesystem::remove_all(data_);
        makeFile(c.sql);
        const std::string before = fileContent(file_);
        {
            BackendProcess backend(options());
            const nlohmann::json problem = problemOf(backend);
            ASSERT_TRUE(problem.is_object());
            EXPECT_EQ(problem["cause"], c.cause);
            EXPECT_EQ(problem["can_move_aside"], true);
            backend.stop();
        }
        EXPECT_EQ(fileContent(file_), before);
        EXPECT_EQ(tablesIn(file_), c.tables);
    }
}

TEST_F(DataProblemTest, AReadOnlyFolderIsSaidAndNothingIsMoved) {
    ASSERT_TRUE(bindFileModes());
    saveNotes(1);
    ASSERT_EQ(::chmod(data_.c_str(), 0500), 0);

    BackendProcess backend(options());
    const nlohmann::json problem = problemOf(backend);
    ASSERT_TRUE(problem.is_object());
    EXPECT_EQ(problem["cause"], "read_only");
    EXPECT_EQ(problem["can_move_aside"], false);
    EXPECT_EQ(problem["message"],
              "Zivo can't write to its data folder " + data_.string() + ", so nothing can be saved.");
    const HttpAnswer move = backend.post("/data/move-aside", nlohmann::json::object());
    EXPECT_EQ(move.status, 409);
    EXPECT_EQ(move.error(), problem["message"]);
    EXPECT_TRUE(std::filesystem::exists(file_));
}

TEST_F(DataProblemTest, ADataFolderThatCannotBeMadeIsAReadOnlyOne) {
    ASSERT_TRUE(bindFileModes());
    const auto parent = work_ / "locked";
    std::filesystem::create_directories(parent);
    ASSERT_EQ(::chmod(parent.c_str(), 0500), 0);
    BackendProcess::Options options;
    options.dataDir = parent / "Zivo";
    BackendProcess backend(options);
    const nlohmann::json problem = backend.get("/version").json.value("data_problem", nlohmann::json());
    ::chmod(parent.c_str(), 0700);
    ASSERT_TRUE(problem.is_object());
    EXPECT_EQ(problem["cause"], "read_only");
    EXPECT_EQ(problem["can_move_aside"], false);
}

TEST_F(DataProblemTest, ACleanStopLeavesEverythingInTheDataFileItself) {
    saveNotes(5);
    const auto wal = std::filesystem::path(file_.string() + "-wal");
    EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0);

    // Only the file is copied, as a user makes a backup.
    const auto copy = work_ / "copy";
    std::filesystem::create_directories(copy);
    std::filesystem::copy_file(file_, copy / "zivo.sqlite3");
    BackendProcess::Options restored;
    restored.dataDir = copy;
    BackendProcess backend(restored);
    EXPECT_EQ(backend.get("/state").json["notes"].size(), 5u);
}

TEST_F(DataProblemTest, AStopRequestEndsTheProgramCleanly) {
    BackendProcess backend(options());
    ASSERT_EQ(backend.post("/notes/save", {{"title", "One"}}).status, 200);
    ::kill(backend.pid(), SIGINT);
    EXPECT_EQ(backend.waitForExit(), 0);
}

}  // namespace
}  // namespace zivo::testing
