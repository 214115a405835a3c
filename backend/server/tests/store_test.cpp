/*
 * Runs the store and the note and device functions against a real database file in a temporary
 * folder. The fixture registers the server tables plus one extra table; tests change rows over a
 * connection from connect() and read them back through snapshot(), the row readers or titles(),
 * which opens a second connection. Refused requests are checked by exception type and, in places,
 * by status and sentence.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

#include "backend/server/devices.h"
#include "backend/server/failures.h"
#include "backend/server/notes.h"
#include "backend/server/snapshot.h"
#include "backend/store/store.h"
#include "testing/backend/backend_process.h"

namespace zivo::server {
namespace {

using nlohmann::json;

class StoreTest : public ::testing::Test {
protected:
    StoreTest() : store_(folder_ / store::kDatabaseFileName, schema()) {}
    // Connections are locals of the test bodies, so they are closed before the folder goes.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    static store::SchemaRegistry schema() {
        store::SchemaRegistry registry;
        store::addServerTables(registry);
        // A later module's table, as a module adds it.
        registry.add("extra", [](store::Database& db) {
            db.execute("CREATE TABLE IF NOT EXISTS extra (id INTEGER PRIMARY KEY)");
        });
        return registry;
    }

    // Reads over its own connection, so it sees only what the test's connection has committed, in
    // the snapshot's newest-first order.
    std::vector<std::string> titles() {
        store::Database db = store_.connect();
        std::vector<std::string> result;
        const json state = snapshot(db);
        for (const auto& note : state["notes"]) result.push_back(note["title"]);
        return result;
    }

    // Must stay declared before store_: members initialise in this order, and the store's path is
    // built from the folder.
    std::filesystem::path folder_ = testing::makeTemporaryFolder("zivo-store");
    store::Store store_;
};

TEST_F(StoreTest, ConnectCreatesTablesAndDemoDevicesOwnerOnly) {
    store::Database db = store_.connect();
    // The device pairs become a JSON object, so this comparison ignores their order;
    // DeviceRowsInOrderAndSwitched checks that.
    EXPECT_EQ(snapshot(db),
              json({{"notes", json::array()},
                    {"devices", {{"Desk lamp", false}, {"Living room lights", false}, {"Bedroom speaker", false}}}}));
    for (const char* table : {"notes", "devices", "settings", "usage", "extra"}) {
        // COUNT(*) yields a row even for a missing table, so a failure shows as n = 0 with the
        // table's name.
        auto query = db.prepare("SELECT COUNT(*) AS n FROM sqlite_master WHERE name = ?1");
        query.bindAll(table).step();
        EXPECT_EQ(query.integer("n"), 1) << table;
    }
    struct stat info {};
    ASSERT_EQ(::stat(store_.file().c_str(), &info), 0);
    // The mask drops the file type bits: 0100600 & 0777 leaves 0600, read and write for the owner
    // and nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

TEST_F(StoreTest, DemoDevicesAreSeededOnlyWhenMissing) {
    {
        // This connection closes with the block, so the next connect() must restore the deleted
        // speaker, switched off, while leaving the lamp on.
        store::Database db = store_.connect();
        setDevice(db, {{"name", "Desk lamp"}, {"active", true}});
        db.run("DELETE FROM devices WHERE name = ?1", "Bedroom speaker");
    }
    store::Database db = store_.connect();
    EXPECT_EQ(snapshot(db)["devices"],
              json({{"Desk lamp", true}, {"Living room lights", false}, {"Bedroom speaker", false}}));
}

TEST_F(StoreTest, NoteRowsNewestFirst) {
    store::Database db = store_.connect();
    const auto first = insertNote(db, "First", "");
    const auto second = insertNote(db, "Second", "with a body");
    const auto notes = notesNewestFirst(db);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].id, second);
    EXPECT_EQ(notes[0].body, "with a body");
    EXPECT_EQ(notes[1].id, first);
    EXPECT_EQ(notes[1].title, "First");
}

TEST_F(StoreTest, DeviceRowsInOrderAndSwitched) {
    store::Database db = store_.connect();
    EXPECT_TRUE(setDeviceActive(db, "Living room lights", true));
    // An unknown name is reported by the return value here, whereas setDevice throws for it.
    EXPECT_FALSE(setDeviceActive(db, "Toaster", true));
    std::vector<std::pair<std::string, bool>> rows;
    for (const auto& device : devicesInOrder(db)) rows.emplace_back(device.name, device.active);
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, bool>>{
                        {"Desk lamp", false}, {"Living room lights", true}, {"Bedroom speaker", false}}));
}

TEST_F(StoreTest, DeviceSwitchRefusals) {
    store::Database db = store_.connect();
    // In turn: an unknown name, a number in place of a boolean, no state, and a name that is not a
    // string. All four get the same answer.
    for (const json& request : {json{{"name", "Toaster"}, {"active", true}}, json{{"name", "Desk lamp"}, {"active", 1}},
                                json{{"name", "Desk lamp"}}, json{{"name", 3}, {"active", true}}}) {
        try {
            setDevice(db, request);
            ADD_FAILURE() << request;
        } catch (const RequestError& error) {
            EXPECT_EQ(error.status(), 400);
            EXPECT_STREQ(error.what(), "Unknown device or invalid state");
        }
    }
    // The request with 1 as its state must not have switched the lamp on.
    EXPECT_EQ(snapshot(db)["devices"]["Desk lamp"], false);
}

TEST_F(StoreTest, NoteDraftRules) {
    EXPECT_EQ(readNoteDraft({{"title", "  Shopping "}, {"body", " milk "}}).title, "Shopping");
    EXPECT_EQ(readNoteDraft({{"title", "  Shopping "}, {"body", " milk "}}).body, " milk ");
    EXPECT_EQ(readNoteDraft({{"body", "hello"}}).title, kUntitledNote);
    // A no-break space counts as blank too, so the title falls back; the body's text keeps the
    // draft from being refused.
    EXPECT_EQ(readNoteDraft({{"title", "\u00a0"}, {"body", "hello"}}).title, kUntitledNote);
    EXPECT_EQ(readNoteDraft({{"title", "T"}}).body, "");
    EXPECT_EQ(readNoteDraft({{"id", nullptr}, {"title", "T"}}).id, std::nullopt);
    EXPECT_EQ(readNoteDraft({{"id", 4}, {"title", "T"}}).id, 4);

    for (const json& blank :
         {json::object(), json{{"title", " "}, {"body", " \n\t"}}, json{{"title", nullptr}, {"body", "\u3000"}}}) {
        // The inner catch checks the sentence, then rethrows so that EXPECT_THROW still sees the
        // exception.
        EXPECT_THROW(
            {
                try {
                    readNoteDraft(blank);
                } catch (const RequestError& error) {
                    EXPECT_STREQ(error.what(), "Write something first");
                    throw;
                }
            },
            RequestError)
            << blank;
    }
    // Wrong types are refused, not converted: "3", true and 2.5 must not pass as the ids 3, 1 and
    // 2.
    for (const json& wrong :
         {json{{"title", 5}}, json{{"title", "T"}, {"body", json::array()}}, json{{"id", "3"}, {"title", "T"}},
          json{{"id", true}, {"title", "T"}}, json{{"id", 2.5}, {"title", "T"}}}) {
        EXPECT_THROW(readNoteDraft(wrong), InvalidRequest) << wrong;
    }
}

TEST_F(StoreTest, NotesSaveUpdateAndDelete) {
    store::Database db = store_.connect();
    saveNote(db, {std::nullopt, "First", "a"});
    saveNote(db, {std::nullopt, "Second", "b"});
    EXPECT_EQ(titles(), (std::vector<std::string>{"Second", "First"}));

    // Index 1 is the older note, since the newest comes first.
    const auto firstId = snapshot(db)["notes"][1]["id"].get<std::int64_t>();
    // With an id the row is changed in place, and the edit does not move the note to the top.
    saveNote(db, {firstId, "First edited", "a2"});
    EXPECT_EQ(titles(), (std::vector<std::string>{"Second", "First edited"}));

    deleteNote(db, firstId);
    EXPECT_NO_THROW(deleteNote(db, firstId));  // already gone: no error
    EXPECT_EQ(titles(), (std::vector<std::string>{"Second"}));

    // An edit of a note that no longer exists is not stored as a new note
    // and not reported as saved.
    try {
        saveNote(db, {firstId, "Lost edit", "x"});
        ADD_FAILURE() << "saving a deleted note succeeded";
    } catch (const RequestError& error) {
        EXPECT_EQ(error.status(), 404);
        EXPECT_STREQ(error.what(), "Not found");
    }
    EXPECT_EQ(titles(), (std::vector<std::string>{"Second"}));
}

TEST_F(StoreTest, BootstrapImportsOnce) {
    store::Database db = store_.connect();
    // The entries are stored in list order, so the later one shows first. An empty title gets the
    // fallback, and the entry with only spaces is skipped without failing the import.
    const json request = {{"notes",
                           {{{"title", "Old one"}, {"body", "x"}},
                            {{"title", ""}, {"body", "only body"}},
                            {{"title", ""}, {"body", "  "}}}}};
    EXPECT_TRUE(importNotesOnce(db, request));
    EXPECT_FALSE(importNotesOnce(db, request));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Untitled note", "Old one"}));
}

TEST_F(StoreTest, MalformedBootstrapStoresNothingAndCanBeRetried) {
    store::Database db = store_.connect();
    // The valid entry before the 7 must not be kept, and the failure must not use up the one
    // import: the retry below still returns true.
    EXPECT_THROW(importNotesOnce(db, {{"notes", {{{"title", "ok"}}, 7}}}), InvalidRequest);
    EXPECT_THROW(importNotesOnce(db, {{"notes", "not a list"}}), InvalidRequest);
    EXPECT_TRUE(titles().empty());
    EXPECT_TRUE(importNotesOnce(db, {{"notes", {{{"title", "ok"}}}}}));
    EXPECT_EQ(titles(), std::vector<std::string>{"ok"});
}

TEST_F(StoreTest, ConcurrentBootstrapsImportOnce) {
    const json request = {{"notes", {{{"title", "Imported"}, {"body", ""}}}}};
    std::vector<std::thread> threads;
    std::atomic<int> imported{0};
    for (int i = 0; i < 6; ++i) {
        // Each thread has its own connection, so the six compete in the database and not over a
        // shared handle. They capture locals by reference and must be joined before the test
        // returns.
        threads.emplace_back([&] {
            store::Database db = store_.connect();
            if (importNotesOnce(db, request)) ++imported;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(imported.load(), 1);
    EXPECT_EQ(titles(), std::vector<std::string>{"Imported"});
}

TEST_F(StoreTest, FailedTransactionKeepsEarlierData) {
    store::Database db = store_.connect();
    saveNote(db, {std::nullopt, "Kept", ""});
    {
        // Leaves its scope without a commit, which must undo the insert below.
        store::Transaction transaction(db);
        db.run("INSERT INTO notes (title, body) VALUES (?1, ?2)", "Not committed", "");
    }
    EXPECT_EQ(titles(), std::vector<std::string>{"Kept"});
    EXPECT_THROW(db.run("INSERT INTO notes (title) VALUES (?1)", "no body"), store::DatabaseError);
}

}  // namespace
}  // namespace zivo::server
