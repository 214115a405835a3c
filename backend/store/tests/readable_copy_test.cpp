/*
 * Checks that copyReadableRows brings the rows that can still be read from a damaged database into
 * a fresh one. An old file is filled through a Store and checkpointed, chosen pages in it are
 * overwritten, and a second Store supplies the empty tables that receive the copy. The counts
 * returned for each table are compared with the rows known to be lost and with what the fresh
 * tables then hold.
 */
#include "backend/store/readable_copy.h"

#include <gtest/gtest.h>

#include "backend/store/store.h"
#include "testing/backend/sqlite_pages.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::store {
namespace {

using zivo::testing::fileContent;

// Zivo's tables in small: notes with ids, messages keyed by text, and a
// setting the set-up seeds.
SchemaRegistry schema() {
    SchemaRegistry registry;
    registry.add("notes", [](Database& db) {
        db.execute(
            "CREATE TABLE IF NOT EXISTS notes (id INTEGER PRIMARY KEY, title TEXT NOT NULL, body TEXT NOT NULL)");
    });
    registry.add("mail", [](Database& db) {
        db.execute("CREATE TABLE IF NOT EXISTS messages (key TEXT PRIMARY KEY, subject TEXT NOT NULL)");
        db.execute("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        // The fresh database holds 'off' before any row is copied, so the old file's 'on' must
        // replace a row that is already there.
        db.execute("INSERT OR IGNORE INTO settings (key, value) VALUES ('sorting', 'off')");
    });
    return registry;
}

// The query has to name its result n. Without a row the answer is -1, which no real count equals.
std::int64_t countOf(Database& db, const char* sql) {
    auto row = db.prepare(sql);
    return row.step() ? row.integer("n") : -1;
}

class ReadableCopyTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The damaged file as Zivo left it, every commit in the file itself.
    void makeOld() {
        Store old(damaged_, schema());
        // All 3000 rows go in as one write, and so as one commit.
        old.write([](Database& db) {
            for (int i = 1; i <= kNotes; ++i) {
                // The padding spreads the rows over many pages: 2000 bodies of 150 characters are
                // 300,000 bytes.
                db.run("INSERT INTO notes (id, title, body) VALUES (?1, ?2, ?3)", i, "Note " + std::to_string(i),
                       std::string(150, 'n'));
            }
            for (int i = 1; i <= kMessages; ++i) {
                db.run("INSERT INTO messages (key, subject) VALUES (?1, ?2)", "m" + std::to_string(i),
                       std::string(120, 's'));
            }
            db.run("UPDATE settings SET value = 'on' WHERE key = 'sorting'");
        });
        // The pages are overwritten in the main file, so the rows must have left the log by then.
        old.checkpoint();
    }

    // Damages the middle leaf page of `table`; answers the rows it held.
    std::int64_t damageMiddleOf(const std::string& table) {
        const auto pages = zivo::testing::leafPagesOf(damaged_, table);
        // EXPECT rather than ASSERT, since ASSERT can only be used in a function that returns
        // void. More than four leaves put intact pages on both sides of the middle one.
        EXPECT_GT(pages.size(), 4u) << table;
        const auto page = pages[pages.size() / 2];
        // The page was described before this, so page.rows still tells how many rows are lost.
        zivo::testing::overwritePage(damaged_, page.number);
        return page.rows;
    }

    static constexpr int kNotes = 2000;
    static constexpr int kMessages = 1000;
    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-readable-copy");
    std::filesystem::path damaged_ = folder_ / "zivo.sqlite3.damaged-1";
    std::filesystem::path fresh_ = folder_ / kDatabaseFileName;
};

TEST_F(ReadableCopyTest, RowsArePassedOverOnlyWhereAPageOfTheirTableIsDamaged) {
    makeOld();
    const std::int64_t lostNotes = damageMiddleOf("notes");
    const std::int64_t lostMessages = damageMiddleOf("messages");
    ASSERT_GT(lostNotes, 0);
    ASSERT_GT(lostMessages, 0);
    const std::string before = fileContent(damaged_);

    Store store(fresh_, schema());
    Database db = store.connect();
    // The copy runs inside the caller's transaction, and its rows stay only through the commit
    // below.
    Transaction copy(db);
    const auto kept = copyReadableRows(damaged_, db);
    copy.commit();

    // With 40 notes on the overwritten page, for example, 1960 would be expected: exactly that
    // page's rows are missing and no neighbours.
    EXPECT_EQ(kept, (std::map<std::string, std::int64_t>{
                        {"messages", kMessages - lostMessages}, {"notes", kNotes - lostNotes}, {"settings", 1}}));
    EXPECT_EQ(countOf(db, "SELECT count(*) AS n FROM notes"), kNotes - lostNotes);
    EXPECT_EQ(countOf(db, "SELECT count(*) AS n FROM messages"), kMessages - lostMessages);
    // Rows on both sides of the damaged page came across whole, ids kept.
    EXPECT_EQ(countOf(db,
                      "SELECT count(*) AS n FROM notes WHERE (id = 1 AND title = 'Note 1') OR "
                      "(id = 2000 AND title = 'Note 2000' AND length(body) = 150)"),
              2);
    // The user's value won over the seeded 'off'.
    EXPECT_EQ(countOf(db, "SELECT count(*) AS n FROM settings WHERE key = 'sorting' AND value = 'on'"), 1);
    auto check = db.prepare("PRAGMA quick_check");
    // quick_check answers with the single row "ok" when it finds nothing wrong.
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.text("quick_check"), "ok");
    // The damaged file is only read, so it can be tried again.
    EXPECT_EQ(fileContent(damaged_), before);
}

TEST_F(ReadableCopyTest, AFileWhoseTableListIsDamagedGivesNothingAndFailsNothing) {
    makeOld();
    // Page 1 holds the file header and the root of the table list. The rows' own pages are intact,
    // but nothing leads to them any more.
    zivo::testing::overwritePage(damaged_, 1);
    Store store(fresh_, schema());
    Database db = store.connect();
    // An unreadable source gives an empty map instead of an exception.
    EXPECT_TRUE(copyReadableRows(damaged_, db).empty());
    EXPECT_EQ(countOf(db, "SELECT count(*) AS n FROM notes"), 0);
}

TEST_F(ReadableCopyTest, ARowTheFreshTablesRefuseIsLeftOutAndTheRestCome) {
    {
        // An older layout that let a note be without a title.
        Database old = Database::openPlain(damaged_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // Note 2 has no title, which the fresh table's NOT NULL refuses. The column colour and the
        // table photos do not exist in the fresh database.
        old.execute(
            "CREATE TABLE notes (id INTEGER PRIMARY KEY, title TEXT, body TEXT NOT NULL, colour TEXT);"
            "INSERT INTO notes VALUES (1, 'Kept', 'a', 'red'), (2, NULL, 'b', 'blue'), (3, 'Also kept', 'c', NULL);"
            "CREATE TABLE photos (path TEXT)");
    }
    Store store(fresh_, schema());
    Database db = store.connect();
    // Two of three notes are kept. Photos is not in the map, nor are messages and settings, which
    // the old file does not have.
    EXPECT_EQ(copyReadableRows(damaged_, db), (std::map<std::string, std::int64_t>{{"notes", 2}}));
    // Row 3 comes after the refused one, so the refusal did not end the copy.
    EXPECT_EQ(countOf(db, "SELECT count(*) AS n FROM notes WHERE id IN (1, 3)"), 2);
}

}  // namespace
}  // namespace zivo::store
