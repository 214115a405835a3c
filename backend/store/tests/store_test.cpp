/*
 * Exercises the store on real SQLite files: table creation, transactions, pooled connections with
 * their kept statements, the record of commits, and competing writers. The fixture builds a store
 * with two small tables in a fresh folder, and its helper reads one table back in id order. Tests
 * of write order hold the write lock, wait until the expected number of writers is queued, and
 * only then let go, so the order of arrival is known before any of them can commit.
 */
#include "backend/store/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <future>
#include <thread>

#include "backend/store/group_commit.h"
#include "backend/store/writer_queue.h"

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
            // OR IGNORE lets this step run again on a table that already has the seed, without an
            // error or a second row.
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

    // Must stay declared before store_: members are initialised in this order, and the store's
    // path is built from the folder.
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
    // The mask drops the file type bits, leaving just the permissions to compare.
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

TEST(StoreFile, AnExistingLooseDatabaseFileIsTightenedWhenOpened) {
    const auto folder = zivo::testing::makeTemporaryFolder("zivo-store");
    const auto file = folder / kDatabaseFileName;
    { Database::open(file); }
    // Loosens the mode by hand after the first open has created the file, so a result of 0600 can
    // come from the second open alone.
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
    // The long value forces a sizeable allocation, which would show in the peak if SQLite were
    // counting. The argument 0 below reads the peak without resetting it.
    db.run("INSERT INTO first (text) VALUES (?)", std::string(100000, 'x'));
    EXPECT_EQ(sqlite3_memory_highwater(0), 0);
}

TEST_F(StoreTest, FailedTransactionKeepsEarlierData) {
    Database db = store_.connect();
    db.run("INSERT INTO first (text) VALUES (?1)", "Kept");
    {
        // The block ends without commit(), so the destructor has to roll the insert back.
        Transaction transaction(db);
        db.run("INSERT INTO first (text) VALUES (?1)", "Not committed");
    }
    EXPECT_EQ(texts(db), std::vector<std::string>{"Kept"});
    // The text column is NOT NULL and has no default, so giving an id alone breaks the constraint
    // and must surface as an exception.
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
    // The time limit turns a connect that blocks behind the open transaction into a failure. The
    // reader must also see an empty table, since the row is not yet committed.
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(3)), std::future_status::ready)
        << "connect waited for the write lock";
    EXPECT_TRUE(reader.get().empty());
}

// Statements on `db` whose SQL is `sql`, kept or in use.
int statementsOf(Database& db, const char* sql) {
    int count = 0;
    // Passing a null statement asks SQLite for the connection's first one; each further call
    // continues from the statement given, until null marks the end.
    for (sqlite3_stmt* statement = sqlite3_next_stmt(db.handle(), nullptr); statement != nullptr;
         statement = sqlite3_next_stmt(db.handle(), statement)) {
        if (std::string(sqlite3_sql(statement)) == sql) ++count;
    }
    return count;
}

TEST_F(StoreTest, APooledConnectionPreparesEachStatementOnce) {
    // Has to match the SQL in texts() character for character, because statementsOf() compares the
    // whole text.
    constexpr const char* kSelect = "SELECT text FROM first ORDER BY id";
    { Database db = store_.connect(); }
    for (int request = 0; request < 3; ++request) {
        // The connection goes back at the end of each round. A count of 2 would mean the statement
        // was prepared anew although an earlier one was still kept.
        Database db = store_.connect();
        texts(db);
        EXPECT_EQ(statementsOf(db, kSelect), 1) << "request " << request;
    }
}

// A kept statement comes back as new: no bindings, no rows left over, and no
// read of the database still open from its last use.
TEST_F(StoreTest, AKeptStatementComesBackReset) {
    {
        Database db = store_.connect();
        for (const char* text : {"a", "b"}) db.run("INSERT INTO first (text) VALUES (?1)", text);
        // Declared after db, so it is destroyed first and its statement is given up before the
        // connection is.
        auto rows = db.prepare("SELECT text FROM first WHERE text >= ?1 ORDER BY id");
        rows.bindAll("a");
        ASSERT_TRUE(rows.step());  // left after the first of two rows
    }
    {
        // Opened directly, not through the store, so this is a separate connection. A read left
        // open by the block above would show as a blocked write or as a missing "c" further down.
        Database writer = Database::open(store_.file());
        writer.run("INSERT INTO first (text) VALUES (?1)", "c");
    }
    Database db = store_.connect();
    // The same SQL as above, so the kept statement is the one expected back. Its parameter is
    // deliberately not bound: an unbound ?1 is NULL, and a comparison with NULL selects no row,
    // whereas a leftover "a" would select all three.
    auto rows = db.prepare("SELECT text FROM first WHERE text >= ?1 ORDER BY id");
    std::vector<std::string> seen;
    while (rows.step()) seen.push_back(rows.text("text"));
    EXPECT_TRUE(seen.empty()) << "a binding was left: " << seen.size() << " rows";
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    rows.reset();
    rows.bindAll("a");
    while (rows.step()) seen.push_back(rows.text("text"));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(StoreTest, TheSameStatementTwiceAtOnceReadsEachItsOwnRows) {
    Database db = store_.connect();
    for (const char* text : {"a", "b"}) db.run("INSERT INTO first (text) VALUES (?1)", text);
    std::vector<std::string> pairs;
    // The second round starts with statements kept from the first, so reuse is covered as well as
    // first preparation.
    for (int round = 0; round < 2; ++round) {
        auto outer = db.prepare("SELECT text FROM first ORDER BY id");
        while (outer.step()) {
            // texts() runs the SQL that outer is still stepping through. Sharing one statement
            // would restart or end the outer loop; with separate ones, two outer rows times two
            // inner rows give four pairs a round, eight in all.
            for (const auto& inner : texts(db)) pairs.push_back(outer.text("text") + inner);
        }
    }
    EXPECT_EQ(pairs, (std::vector<std::string>{"aa", "ab", "ba", "bb", "aa", "ab", "ba", "bb"}));
}

TEST_F(StoreTest, StatementsBuiltFromVaryingPartsDoNotFillTheConnection) {
    Database db = store_.connect();
    // Each limit makes a different SQL text, so 200 statements would pile up if every one were
    // kept.
    for (int limit = 1; limit <= 200; ++limit) {
        db.prepare("SELECT text FROM first LIMIT " + std::to_string(limit)).run();
    }
    int statements = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db.handle(), nullptr); s != nullptr;
         s = sqlite3_next_stmt(db.handle(), s)) {
        ++statements;
    }
    EXPECT_LE(statements, static_cast<int>(Connection::kMostKept));
}

// What a picture of the data built once per change relies on: every commit,
// and only a commit, is counted.
TEST_F(StoreTest, CommitsAreCountedOnceEach) {
    Database db = store_.connect();
    // Taken after connect, so commits made while the tables were created do not shift the counts
    // below.
    const std::uint64_t start = store_.commits();
    db.run("INSERT INTO first (text) VALUES (?1)", "autocommit");
    EXPECT_EQ(store_.commits(), start + 1);
    {
        Transaction transaction(db);
        db.run("INSERT INTO first (text) VALUES (?1)", "one");
        db.run("INSERT INTO first (text) VALUES (?1)", "two");
        // Two inserts under one commit raise the count by one, from start + 1 to start + 2.
        transaction.commit();
    }
    EXPECT_EQ(store_.commits(), start + 2);
    {
        Transaction rolledBack(db);
        db.run("INSERT INTO first (text) VALUES (?1)", "never");
    }
    // A read is added after the rollback to show that neither of them moves the count.
    texts(db);
    EXPECT_EQ(store_.commits(), start + 2);
}

// Readers that keep a picture of some rows re-read just the rows each commit
// wrote, so every kind of write must be told, a table emptied at once too.
TEST_F(StoreTest, EachCommitTellsTheRowsItWrote) {
    Database db = store_.connect();
    const std::uint64_t start = store_.commits();
    db.run("INSERT INTO first (id, text) VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    db.run("UPDATE first SET text = 'B' WHERE id = 2");
    {
        Transaction rolledBack(db);
        db.run("UPDATE first SET text = 'never' WHERE id = 3");
    }
    // SQLite can empty a table without visiting its rows when DELETE has no WHERE, which would
    // report no row; the expectation for commit 3 still names ids 1, 2 and 3.
    db.run("DELETE FROM first");
    db.run("INSERT INTO second (name) VALUES ('other')");
    // Excludes the commit numbered after and includes the one numbered through: rows(1, 2) covers
    // the update alone.
    const auto rows = [&](std::uint64_t after, std::uint64_t through) {
        return store_.writtenBetween(start + after, start + through);
    };
    EXPECT_EQ(store_.commits(), start + 4);
    EXPECT_EQ(rows(0, 1), (WrittenRows{{"first", {1, 2, 3}}}));
    EXPECT_EQ(rows(1, 2), (WrittenRows{{"first", {2}}}));
    EXPECT_EQ(rows(2, 3), (WrittenRows{{"first", {1, 2, 3}}}));
    // Commits 2 to 4 merge into one set per table: {2} from the update and {1, 2, 3} from the
    // delete become {1, 2, 3}. The new row in the second table has rowid 2 because the seed took
    // 1.
    EXPECT_EQ(rows(1, 4), (WrittenRows{{"first", {1, 2, 3}}, {"second", {2}}}));
    // An empty range gives an empty result, which is distinct from the nullopt for commits no
    // longer remembered.
    EXPECT_EQ(rows(4, 4), WrittenRows{});
    // A dropped table is still dropped.
    db.execute("DROP TABLE second");
    EXPECT_FALSE(db.prepare("SELECT name FROM sqlite_master WHERE name = 'second'").step());

    // The drop was commit 5, so these inserts are commits 6 to 1005. The range from 5 needs just
    // the last 1000 commits, while the range from 0 also needs the earliest five.
    for (int i = 0; i < 1000; ++i) db.run("INSERT INTO first (text) VALUES ('more')");
    EXPECT_EQ(rows(0, 1005), std::nullopt) << "commits no longer remembered";
    EXPECT_TRUE(rows(5, 1005));
}

// Writes that wait together commit together; one that fails is undone alone
// and told alone, the others are stored and answered.
TEST_F(StoreTest, WritesWaitingTogetherCommitOnceAndFailAlone) {
    GroupCommit group([this] { return store_.connect(); });
    Database blocker = store_.connect();
    auto held = std::make_unique<Transaction>(blocker);
    // Queues are looked up by the exact text of the file name, so the name comes from the
    // connection itself; another spelling would give a different queue.
    WriterQueue& writers = WriterQueue::of(sqlite3_db_filename(blocker.handle(), "main"));
    const auto insert = [](const char* text) {
        return [text](Database& db) { db.run("INSERT INTO first (text) VALUES (?1)", text); };
    };
    struct Case {
        const char* text;
        GroupCommit::Work work;
        const char* failure;  // none: stored
    };
    const Case cases[] = {
        {"leader", insert("leader"), nullptr},
        {"a", insert("a"), nullptr},
        {"thrown after writing",
         [](Database& db) {
             // This insert succeeds before the throw, so its row has to be undone without touching
             // its neighbours in the group.
             db.run("INSERT INTO first (text) VALUES ('thrown after writing')");
             throw std::runtime_error("refused");
         },
         "refused"},
        {"b", insert("b"), nullptr},
        {"a constraint broken",
         [](Database& db) {
             db.run("INSERT INTO first (text) VALUES ('a constraint broken')");
             // Id 1 belongs to the "held" row, committed before the group can write, so this fails
             // after the insert above has succeeded, and both must leave no trace.
             db.run("INSERT INTO first (id, text) VALUES (1, 'taken')");
         },
         "UNIQUE"},
        {"c", insert("c"), nullptr},
    };
    // Sized before the threads start and never resized. Each thread writes its own slot and the
    // slots are read after the joins, so no lock is needed.
    std::vector<std::string> failures(std::size(cases));
    std::vector<std::thread> threads;
    // Read while the blocking transaction is still open, so its commit is the first of the three
    // counted at the end.
    const std::uint64_t start = store_.commits();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The index is copied because the loop moves on while the thread runs; the rest can be
        // held by reference since the threads are joined before it goes out of scope.
        threads.emplace_back([&, i] {
            try {
                group.run(cases[i].work);
            } catch (const std::exception& failure) {
                failures[i] = failure.what();
            }
        });
        // The first leads and waits for the held write lock; the rest wait for it.
        while (i == 0 ? writers.waiting() < 1 : group.waiting() < i) std::this_thread::yield();
    }
    blocker.run("INSERT INTO first (id, text) VALUES (1, 'held')");
    held->commit();
    for (auto& thread : threads) thread.join();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].failure == nullptr) {
            EXPECT_EQ(failures[i], "") << cases[i].text;
        } else {
            EXPECT_NE(failures[i].find(cases[i].failure), std::string::npos) << cases[i].text << ": " << failures[i];
        }
    }
    EXPECT_EQ(texts(blocker), (std::vector<std::string>{"held", "leader", "a", "b", "c"}));
    // The held write, the leader's own group, then every write that waited.
    EXPECT_EQ(store_.commits(), start + 3);
}

// Writers that find the write lock taken wait in the order they came; in
// SQLite's busy handler a newcomer could overtake one that had waited.
TEST_F(StoreTest, WritersCommitInTheOrderTheyCame) {
    store_.connect();
    WriterQueue& queue = WriterQueue::of(store_.file().string());
    std::vector<std::thread> writers;
    {
        Database holder = store_.connect();
        Transaction held(holder);
        for (int i = 0; i < 5; ++i) {
            writers.emplace_back([this, i] {
                try {
                    Database db = store_.connect();
                    Transaction transaction(db);
                    db.run("INSERT INTO first (text) VALUES (?1)", "writer " + std::to_string(i));
                    transaction.commit();
                } catch (const DatabaseError& failure) {
                    // Recorded here because an exception that left the thread function would end
                    // the whole process.
                    ADD_FAILURE() << "writer " << i << ": " << failure.what();
                }
            });
            // The next writer starts once this one is counted as waiting, which fixes the order of
            // arrival. The deadline turns a writer that never queues into a failure instead of an
            // endless loop.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (queue.waiting() < static_cast<std::size_t>(i + 1) && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (queue.waiting() != static_cast<std::size_t>(i + 1)) {
                ADD_FAILURE() << "writer " << i << " is not queued";
                // Leaves the loop, not the test, so the threads already started are still joined;
                // destroying a joinable thread would terminate the process.
                break;
            }
        }
    }
    // Joined after the block because the writers can proceed only once the held transaction has
    // ended with it.
    for (auto& writer : writers) writer.join();
    Database db = store_.connect();
    EXPECT_EQ(texts(db), (std::vector<std::string>{"writer 0", "writer 1", "writer 2", "writer 3", "writer 4"}));
}

TEST_F(StoreTest, TablesDroppedWhileRunningAreCreatedAgain) {
    {
        Database db = store_.connect();
        // The store has connected before, so the next connect must bring the table back rather
        // than rely on having created it once.
        db.execute("DROP TABLE first");
    }
    Database db = store_.connect();
    EXPECT_TRUE(texts(db).empty());
}

}  // namespace
}  // namespace zivo::store
