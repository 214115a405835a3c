/*
 * Lays files in a temporary folder (absent, empty, made by SQLite alone, filled with junk, cut in
 * half or read-only) and compares what checkDataFile says of each. A refusal comes back as a
 * DataProblem, whose cause, message and canMoveAside are checked; the same kind of value is what
 * moveAside takes to rename the file with its logs. The fixture's schema of one table, notes,
 * decides which files count as Zivo's own. The last test goes through Store::checkpoint instead,
 * to show that the main file alone then holds the rows.
 */
#include "backend/store/data_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "testing/backend/file_modes.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::store {
namespace {

using zivo::testing::fileContent;

void writeFile(const std::filesystem::path& file, const std::string& content) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the caller goes on.
    std::ofstream(file, std::ios::binary) << content;
}

class DataCheckTest : public ::testing::Test {
protected:
    // Some tests take write permission from the folder. It has to come back first, or remove_all
    // could not delete the entries and would throw.
    void TearDown() override {
        ::chmod(folder_.c_str(), 0700);
        std::filesystem::remove_all(folder_);
    }

    // A table other than notes is unknown to this schema, which is what the foreign cases below
    // rest on.
    static SchemaRegistry schema() {
        SchemaRegistry registry;
        registry.add("notes", [](Database& db) {
            db.execute("CREATE TABLE IF NOT EXISTS notes (id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
        });
        return registry;
    }

    // A database file made by SQLite alone, as another program or another
    // version would leave it.
    void makeFile(const char* sql) {
        // The connection is a temporary, closed when the statement ends, so no test checks a file
        // that is still open here. The user_version stays 0 unless the SQL sets it.
        Database::openPlain(file_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).execute(sql);
    }

    std::optional<DataProblem> check() { return checkDataFile(file_, schema()); }

    // Declared before file_, whose initializer uses it: members are initialized in the order of
    // declaration.
    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-data-check");
    std::filesystem::path file_ = folder_ / kDatabaseFileName;
};

TEST_F(DataCheckTest, ANewFileAndZivosOwnFileOfEveryVersionUpToThisOneAreUsed) {
    EXPECT_FALSE(check());
    // SQLite takes a file of zero bytes for a new, empty database.
    writeFile(file_, "");
    EXPECT_FALSE(check());
    std::filesystem::remove(file_);
    // Zivo's file from before the version was kept: only its tables.
    makeFile("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT NOT NULL); INSERT INTO notes (body) VALUES ('a')");
    // The version here is 0, below kSchemaVersion (1), so the file has to be known by its tables.
    EXPECT_FALSE(check());
    {
        // The first connect finds no schema version remembered (-1), runs the set-up and stamps
        // user_version 1. CREATE TABLE IF NOT EXISTS leaves the older table and its row alone.
        Store store(file_, schema());
        Database db = store.connect();
        auto version = db.prepare("PRAGMA user_version");
        ASSERT_TRUE(version.step());
        EXPECT_EQ(version.integer("user_version"), kSchemaVersion);
    }
    // The same file now carries version 1, the highest this program accepts.
    EXPECT_FALSE(check());
}

TEST_F(DataCheckTest, NewerForeignAndDamagedFilesAreNamedAndLeftAsTheyWere) {
    struct Case {
        const char* name;
        const char* sql;  // null: not a database at all
        DataCause cause;
        const char* words;
    };
    // Version 99 stands against kSchemaVersion 1. The third case shows that owning a notes table
    // is not enough: one unknown table beside it makes the file foreign.
    const Case cases[] = {
        {"newer", "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT, colour TEXT); PRAGMA user_version = 99",
         DataCause::newer, "was saved by a newer version of Zivo"},
        {"foreign", "CREATE TABLE photos (id INTEGER PRIMARY KEY, path TEXT)", DataCause::foreign,
         "belongs to another program"},
        {"foreign beside Zivo's table",
         "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); CREATE TABLE photos (x)", DataCause::foreign,
         "belongs to another program"},
        {"not a database", nullptr, DataCause::damaged, "is damaged, so nothing can be saved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file_);
        if (c.sql) {
            makeFile(c.sql);
        } else {
            // Two times 4096 bytes of x, without the header every SQLite database begins with.
            writeFile(file_, std::string(8192, 'x'));
        }
        // Taken before the check and compared after it, since looking at a file that will be
        // refused must not write to it.
        const std::string before = fileContent(file_);
        const auto problem = check();
        // Stops the test here, as the lines below dereference the optional.
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->cause, c.cause);
        EXPECT_EQ(problem->file, file_);
        EXPECT_TRUE(problem->canMoveAside);
        EXPECT_NE(problem->message.find(file_.string()), std::string::npos) << problem->message;
        EXPECT_NE(problem->message.find(c.words), std::string::npos) << problem->message;
        EXPECT_EQ(fileContent(file_), before);
    }
}

TEST_F(DataCheckTest, AFileCutShortIsDamaged) {
    {
        Store store(file_, schema());
        store.write([](Database& db) {
            // 2000 rows of 100 characters are over 200,000 bytes, so the file spans many pages.
            for (int i = 0; i < 2000; ++i) db.run("INSERT INTO notes (body) VALUES (?1)", std::string(100, 'n'));
        });
        // Brings the rows from the log into the file, so that the cut falls among their pages.
        store.checkpoint();
    }
    // The first page survives with its header, but pages that the tables refer to are gone.
    std::filesystem::resize_file(file_, std::filesystem::file_size(file_) / 2);
    const auto problem = check();
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->cause, DataCause::damaged);
}

TEST_F(DataCheckTest, AReadOnlyFolderOrFileIsNamedAndOnlyAWritableFolderCanMoveItAside) {
    // Mode bits do not hold back a process with root's rights; the refusals below need them to
    // count.
    ASSERT_TRUE(zivo::testing::bindFileModes());
    makeFile("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)");
    // Only the file is read-only; the folder still takes new entries.
    ASSERT_EQ(::chmod(file_.c_str(), 0400), 0);
    auto problem = check();
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->cause, DataCause::readOnly);
    // Moving an intact file aside would only put the user's notes out of sight.
    EXPECT_FALSE(problem->canMoveAside);
    // rfind from position 0 can match only at the start, so this tests a prefix. The owner's name
    // depends on who runs the test and is left out.
    EXPECT_EQ(problem->message.rfind("Zivo's data file " + file_.string() + " is read-only (owner ", 0), 0u)
        << problem->message;
    EXPECT_NE(problem->message.find("mode -r--------"), std::string::npos) << problem->message;

    // Mode 0500 lets the folder be listed and entered but nothing in it be created or renamed. The
    // file is still 0400, yet the message is about the folder: that problem is reported ahead of
    // the file's.
    ASSERT_EQ(::chmod(folder_.c_str(), 0500), 0);
    problem = check();
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->cause, DataCause::readOnly);
    EXPECT_FALSE(problem->canMoveAside);
    EXPECT_EQ(problem->message,
              "Zivo can't write to its data folder " + folder_.string() + ", so nothing can be saved.");
}

TEST(ReadOnlyFileProblem, SaysHowToMakeTheFileWritableByItsOwner) {
    const std::filesystem::path file = "/home/ann/.local/share/Zivo/zivo.sqlite3";
    // The file is the user's own, so giving the owner the write bit (u+w) is enough.
    const auto ours = readOnlyFileProblem(file, {"ann", "-r--------", true}, "ann");
    EXPECT_EQ(ours.cause, DataCause::readOnly);
    EXPECT_FALSE(ours.canMoveAside);
    EXPECT_EQ(ours.message,
              "Zivo's data file /home/ann/.local/share/Zivo/zivo.sqlite3 is read-only (owner ann, mode -r--------), so "
              "nothing can be saved. Make it writable with “chmod u+w /home/ann/.local/share/Zivo/zivo.sqlite3”, and "
              "Zivo carries on.");
    // The owner, root, may already write, so a changed owner bit would not help ann; the advice is
    // to change the owner instead.
    EXPECT_EQ(readOnlyFileProblem(file, {"root", "-rw-r--r--", false}, "ann").message,
              "Zivo's data file /home/ann/.local/share/Zivo/zivo.sqlite3 is read-only (owner root, mode -rw-r--r--), "
              "so nothing can be saved. Make it yours with “sudo chown ann "
              "/home/ann/.local/share/Zivo/zivo.sqlite3”, and Zivo carries on.");
}

TEST(AsideName, SaysWhyAndWhen) {
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026, written 202612
    // in the name.
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 18;
    local.tm_hour = 1;
    local.tm_min = 30;
    local.tm_sec = 5;
    // Attempt 1 adds no number to the name; attempt 3 below ends in -3.
    EXPECT_EQ(asideName("zivo.sqlite3", DataCause::damaged, local, 1), "zivo.sqlite3.damaged-20261218-013005");
    EXPECT_EQ(asideName("zivo.sqlite3", DataCause::readOnly, local, 1), "zivo.sqlite3.read_only-20261218-013005");
    EXPECT_EQ(asideName("zivo.sqlite3", DataCause::newer, local, 3), "zivo.sqlite3.newer-20261218-013005-3");
}

TEST_F(DataCheckTest, MovingAsideRenamesTheFileWithItsLogsAndNeverReplacesAFile) {
    writeFile(file_, "main");
    writeFile(folder_ / "zivo.sqlite3-wal", "log");
    writeFile(folder_ / "zivo.sqlite3-shm", "index");
    // One instant serves both the expected names and the move, so a clock that ticks on between
    // them cannot change the result.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // A file of the first name is already there, from the user.
    const auto taken = folder_ / asideName("zivo.sqlite3", DataCause::damaged, local, 1);
    writeFile(taken, "kept");

    // The first name is taken, so the move has to go on to attempt 2, whose name ends in -2.
    const auto moved = moveAside(dataProblem(DataCause::damaged, file_, true), now);

    EXPECT_EQ(moved, folder_ / asideName("zivo.sqlite3", DataCause::damaged, local, 2));
    EXPECT_EQ(fileContent(taken), "kept");
    EXPECT_EQ(fileContent(moved), "main");
    // SQLite looks for a log under the database's name plus -wal, so the logs must take the new
    // name to stay with their file.
    EXPECT_EQ(fileContent(moved.string() + "-wal"), "log");
    EXPECT_EQ(fileContent(moved.string() + "-shm"), "index");
    // A log left under the old name would lie beside the next database made there.
    for (const char* gone : {"zivo.sqlite3", "zivo.sqlite3-wal", "zivo.sqlite3-shm"}) {
        EXPECT_FALSE(std::filesystem::exists(folder_ / gone)) << gone;
    }
}

TEST_F(DataCheckTest, AFailedMoveSaysWhyAndLeavesTheFileInPlace) {
    ASSERT_TRUE(zivo::testing::bindFileModes());
    writeFile(file_, "main");
    // Renaming needs write permission on the folder, not on the file, which stays writable here.
    ASSERT_EQ(::chmod(folder_.c_str(), 0500), 0);
    try {
        moveAside(dataProblem(DataCause::damaged, file_, true), std::chrono::system_clock::now());
        // Reached only when moveAside returns without throwing.
        FAIL() << "moved";
    } catch (const StorageError& error) {
        EXPECT_EQ(std::string(error.what()), "Zivo couldn't move its data file " + file_.string() +
                                                 " aside: it may not change the folder " + folder_.string() + ".");
    }
    EXPECT_EQ(fileContent(file_), "main");
}

TEST_F(DataCheckTest, AStopCopiesTheLogIntoTheFileSoTheFileAloneIsAWholeCopy) {
    {
        Store store(file_, schema());
        store.write([](Database& db) { db.run("INSERT INTO notes (body) VALUES ('kept')"); });
        store.checkpoint();
        // The truncating checkpoint leaves the log at zero bytes. The file is still there because
        // the store keeps its connection open.
        EXPECT_EQ(std::filesystem::file_size(file_.string() + "-wal"), 0u);
        const auto copy = folder_ / "copy.sqlite3";
        // Copies the main file without its log, while the store is still open.
        std::filesystem::copy_file(file_, copy);
        Store copied(copy, schema());
        // The set-up run by this connect seeds no notes, so the row read below can only come from
        // the copy.
        Database db = copied.connect();
        auto row = db.prepare("SELECT body FROM notes");
        ASSERT_TRUE(row.step());
        EXPECT_EQ(row.text("body"), "kept");
    }
}

}  // namespace
}  // namespace zivo::store
