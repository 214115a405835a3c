#include "backend/store/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <future>

#include "testing/backend/temporary_folder.h"

namespace zivo::store {
namespace {

class StoreTest : public ::testing::Test {
protected:
    StoreTest() : store_(folder_ / kDatabaseFileName, schema()) {}
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Two modules' tables, as modules add them; the second seeds a row.
    static SchemaRegistry schema() {
        SchemaRegistry registry;
        registry.add("first", [](Database& db) {
            db.execute("CREATE TABLE IF NOT EXISTS first (id INTEGER PRIMARY KEY, text TEXT NOT NULL)");
        });
        registry.add("second", [](Database& db) {
            db.execute("CREATE TABLE IF NOT EXISTS second (name TEXT PRIMARY KEY)");
            db.execute("INSERT OR IGNORE INTO second (name) VALUES ('seed')");
        });
        return registry;
    }

    std::vector<std::string> texts(Database& db) {
        std::vector<std::string> result;
        auto rows = db.prepare("SELECT text FROM first ORDER BY id");
        while (rows.step()) result.push_back(rows.text("text"));
        return result;
    }

    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-store");
    Store store_;
};

TEST_F(StoreTest, ConnectCreatesEveryModulesTablesOwnerOnly) {
    Database db = store_.connect();
    for (const char* table : {"first", "second"}) {
        auto query = db.prepare("SELECT COUNT(*) AS n FROM sqlite_master WHERE name = ?1");
        query.bindAll(table).step();
        EXPECT_EQ(query.integer("n"), 1) << table;
    }
    auto seeded = db.prepare("SELECT COUNT(*) AS n FROM second");
    seeded.step();
    EXPECT_EQ(seeded.integer("n"), 1);
    struct stat info {};
    ASSERT_EQ(::stat(store_.file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

TEST(StoreFile, AnExistingLooseDatabaseFileIsTightenedWhenOpened) {
    const auto folder = zivo::testing::makeTemporaryFolder("zivo-store");
    const auto file = folder / kDatabaseFileName;
    { Database::open(file); }
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    { Database::open(file); }
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    std::filesystem::remove_all(folder);
}

// The statistics' global mutex is taken on every allocation of every
// connection; switched off, SQLite counts nothing.
TEST_F(StoreTest, SqliteKeepsNoMemoryStatistics) {
    Database db = store_.connect();
    db.run("INSERT INTO first (text) VALUES (?)", std::string(100000, 'x'));
    EXPECT_EQ(sqlite3_memory_highwater(0), 0);
}

TEST_F(StoreTest, FailedTransactionKeepsEarlierData) {
    Database db = store_.connect();
    db.run("INSERT INTO first (text) VALUES (?1)", "Kept");
    {
        Transaction transaction(db);
        db.run("INSERT INTO first (text) VALUES (?1)", "Not committed");
    }
    EXPECT_EQ(texts(db), std::vector<std::string>{"Kept"});
    EXPECT_THROW(db.run("INSERT INTO first (id) VALUES (?1)", 7), DatabaseError);
}

TEST_F(StoreTest, ConnectingNeverWaitsForAWriter) {
    store_.connect();  // start-up: the tables exist
    Database writer = store_.connect();
    Transaction held(writer);
    writer.run("INSERT INTO first (text) VALUES (?1)", "not yet committed");
    auto reader = std::async(std::launch::async, [this] {
        Database db = store_.connect();
        return texts(db);
    });
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(3)), std::future_status::ready)
        << "connect waited for the write lock";
    EXPECT_TRUE(reader.get().empty());
}

TEST_F(StoreTest, TablesDroppedWhileRunningAreCreatedAgain) {
    {
        Database db = store_.connect();
        db.execute("DROP TABLE first");
    }
    Database db = store_.connect();
    EXPECT_TRUE(texts(db).empty());
}

}  // namespace
}  // namespace zivo::store
