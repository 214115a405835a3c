/*
 * Runs the notes tools by name against a real database in a temporary folder, checking their reply
 * texts, their error messages and what ends up stored. The fixture opens the store and registers
 * the tools before each test, so a test just inserts notes and calls run().
 */
#include "backend/notes/notes_tools.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/notes/notes.h"
#include "backend/shell/tool_arguments.h"
#include "backend/store/store.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::notes {
namespace {

using nlohmann::json;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

class NotesTools : public ::testing::Test {
protected:
    NotesTools() : store_(folder_ / store::kDatabaseFileName, schema()), db_(store_.connect()) {
        addNotesTools(tools_);
    }
    ~NotesTools() override { std::filesystem::remove_all(folder_); }

    static store::SchemaRegistry schema() {
        store::SchemaRegistry registry;
        registry.add("notes", createNotesTables);
        return registry;
    }

    // The call gets the fixture's readsPrivateData, which lets a test check after run() whether
    // the tool raised it.
    std::string run(const char* tool, const json& args) {
        shell::ToolCall call{db_, args, disabled_, readsPrivateData};
        return tools_.find(tool)->run(call);
    }

    // Declaration order matters: members initialise from top to bottom, store_ takes its path from
    // folder_, and db_ connects through store_.
    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-notes-tools");
    store::Store store_;
    store::Database db_;
    shell::ServerTools tools_;
    std::set<std::string> disabled_;
    bool readsPrivateData = false;
};

TEST_F(NotesTools, NotesAreSearchedReadAndAppendedTo) {
    insertNote(db_, "Groceries", "milk");
    const auto id = insertNote(db_, "Trip", "pack socks");
    EXPECT_EQ(run("notes_search", {{"query", "SOCKS"}}), "id " + std::to_string(id) + ": Trip | pack socks");
    EXPECT_TRUE(readsPrivateData);
    EXPECT_EQ(run("notes_search", {{"query", "cake"}}), "No notes match. The user has 2 notes.");
    EXPECT_EQ(run("notes_append", {{"note_id", id}, {"text", "  and shoes "}}), "Added the text to \"Trip\".");
    EXPECT_EQ(run("notes_read", {{"note_id", id}}), "Title: Trip\npack socks\nand shoes");
    // A JSON true is not a number, so it must be refused rather than read as note 1.
    EXPECT_THAT(
        [&] {
            run("notes_read", {{"note_id", true}});
        },
        ThrowsMessage<shell::ToolError>(StrEq("note_id must be a number from notes_search.")));
}

TEST_F(NotesTools, AppendingPastTheLimitLeavesTheNoteUnchanged) {
    // 99,990 characters plus 20 more pass 100,000, so the append must throw and the stored body
    // must keep its old size.
    const auto id = insertNote(db_, "Log", std::string(99'990, 'a'));
    EXPECT_THAT(
        [&] {
            run("notes_append", {{"note_id", id}, {"text", std::string(20, 'b')}});
        },
        ThrowsMessage<shell::ToolError>(StrEq("That note is too long to add more text.")));
    EXPECT_EQ(notesNewestFirst(db_)[0].body.size(), 99'990u);
}

}  // namespace
}  // namespace zivo::notes
