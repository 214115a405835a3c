/*
 * Tests the notes functions directly against a real store in a temporary folder, without HTTP.
 * Most tests write through one connection and read the titles back through another. The json
 * readers are checked by themselves for what they repair and what they refuse, and the last test
 * calls the import from several threads through store_.write.
 */
#include "backend/notes/notes.h"

#include <gtest/gtest.h>
#include <thread>

#include "backend/shell/failures.h"
#include "backend/store/store.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::notes {
namespace {

using nlohmann::json;

class NotesTest : public ::testing::Test {
protected:
    NotesTest() : store_(folder_ / store::kDatabaseFileName, schema()) {}
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Static because the constructor calls it while store_ is still being built.
    static store::SchemaRegistry schema() {
        store::SchemaRegistry registry;
        registry.add("notes", createNotesTables);
        return registry;
    }

    // Opens a connection of its own, so it sees what has been committed and not what another
    // connection still holds back.
    std::vector<std::string> titles() {
        store::Database db = store_.connect();
        std::vector<std::string> result;
        for (const auto& note : notesNewestFirst(db)) result.push_back(note.title);
        return result;
    }

    // Must stay declared above store_: members are built in the order of declaration, and the
    // store's path needs the folder.
    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-notes");
    store::Store store_;
};

TEST_F(NotesTest, NoteRowsNewestFirst) {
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

TEST_F(NotesTest, NoteDraftRules) {
    EXPECT_EQ(readNoteDraft({{"title", "  Shopping "}, {"body", " milk "}}).title, "Shopping");
    // The blanks around the body stay: stripping is for the title.
    EXPECT_EQ(readNoteDraft({{"title", "  Shopping "}, {"body", " milk "}}).body, " milk ");
    EXPECT_EQ(readNoteDraft({{"body", "hello"}}).title, kUntitledNote);
    // A no-break space counts as blank too, so this title is empty after stripping and is
    // replaced.
    EXPECT_EQ(readNoteDraft({{"title", "\u00a0"}, {"body", "hello"}}).title, kUntitledNote);
    EXPECT_EQ(readNoteDraft({{"title", "T"}}).body, "");
    EXPECT_EQ(readNoteDraft({{"id", nullptr}, {"title", "T"}}).id, std::nullopt);
    EXPECT_EQ(readNoteDraft({{"id", 4}, {"title", "T"}}).id, 4);

    // Nothing at all, plain blanks, and a null title with an ideographic space all count as
    // nothing written.
    for (const json& blank :
         {json::object(), json{{"title", " "}, {"body", " \n\t"}}, json{{"title", nullptr}, {"body", "\u3000"}}}) {
        // The inner catch checks the sentence and throws again, so that EXPECT_THROW can still
        // check the type.
        EXPECT_THROW(
            {
                try {
                    readNoteDraft(blank);
                } catch (const shell::Refusal& error) {
                    EXPECT_STREQ(error.what(), "Write something first");
                    throw;
                }
            },
            shell::Refusal)
            << blank;
    }
    // Wrong types must end as InvalidRequest and not be converted: "3" is not 3, true is not 1,
    // and 2.5 is not rounded.
    for (const json& wrong :
         {json{{"title", 5}}, json{{"title", "T"}, {"body", json::array()}}, json{{"id", "3"}, {"title", "T"}},
          json{{"id", true}, {"title", "T"}}, json{{"id", 2.5}, {"title", "T"}}}) {
        EXPECT_THROW(readNoteDraft(wrong), shell::InvalidRequest) << wrong;
    }
}

TEST_F(NotesTest, NotesSaveUpdateAndDelete) {
    store::Database db = store_.connect();
    saveNote(db, {std::nullopt, "First", "a"});
    saveNote(db, {std::nullopt, "Second", "b"});
    EXPECT_EQ(titles(), (std::vector<std::string>{"Second", "First"}));

    // Index 1 is the older of the two notes. Editing it must leave it second, because the order
    // goes by id.
    const auto firstId = notesNewestFirst(db)[1].id;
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
    } catch (const shell::Refusal& error) {
        EXPECT_EQ(error.kind(), shell::RefusalKind::notFound);
        EXPECT_STREQ(error.what(), "Not found");
    }
    EXPECT_EQ(titles(), (std::vector<std::string>{"Second"}));
}

TEST_F(NotesTest, BootstrapImportsOnce) {
    store::Database db = store_.connect();
    // Three entries but two notes: the one with only a body gets the substitute title, the blank
    // one is skipped. They are inserted in list order, so the later entry has the higher id and
    // comes first below.
    const json request = {{"notes",
                           {{{"title", "Old one"}, {"body", "x"}},
                            {{"title", ""}, {"body", "only body"}},
                            {{"title", ""}, {"body", "  "}}}}};
    EXPECT_TRUE(importNotesOnce(db, readImport(request)));
    EXPECT_FALSE(importNotesOnce(db, readImport(request)));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Untitled note", "Old one"}));
}

TEST_F(NotesTest, MalformedBootstrapStoresNothingAndCanBeRetried) {
    store::Database db = store_.connect();
    // The good first entry does not help: readImport throws before importNotesOnce is called, so
    // neither a note nor the marker is written and the import at the end can still succeed.
    EXPECT_THROW(readImport({{"notes", {{{"title", "ok"}}, 7}}}), shell::InvalidRequest);
    EXPECT_THROW(readImport({{"notes", "not a list"}}), shell::InvalidRequest);
    EXPECT_TRUE(titles().empty());
    EXPECT_TRUE(importNotesOnce(db, readImport({{"notes", {{{"title", "ok"}}}}})));
    EXPECT_EQ(titles(), std::vector<std::string>{"ok"});
}

TEST_F(NotesTest, ConcurrentBootstrapsImportOnce) {
    const json request = {{"notes", {{{"title", "Imported"}, {"body", ""}}}}};
    std::vector<std::thread> threads;
    std::atomic<int> imported{0};
    // Six threads ask for the same import. Looking up the marker and inserting it happen in one
    // write, so the first to run imports and the other five find the marker and answer false.
    for (int i = 0; i < 6; ++i) {
        // A failure is reported, not thrown: escaping its thread it would
        // end the whole test program.
        threads.emplace_back([&] {
            try {
                // Writes that commit together still each see the ones before.
                store_.write([&](store::Database& db) {
                    if (importNotesOnce(db, readImport(request))) ++imported;
                });
            } catch (const std::exception& failure) {
                ADD_FAILURE() << failure.what();
            }
        });
    }
    // The threads use request and imported by reference, and the counts below are final only once
    // they have ended.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(imported.load(), 1);
    EXPECT_EQ(titles(), std::vector<std::string>{"Imported"});
}

}  // namespace
}  // namespace zivo::notes
