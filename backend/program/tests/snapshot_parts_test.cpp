// The shared picture of the notes and devices, kept up to date from what each
// write changed, must read byte for byte as one read whole afresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "backend/devices/devices_module.h"
#include "backend/notes/notes_module.h"
#include "backend/shell/backend_context.h"
#include "backend/shell/request_handler.h"
#include "backend/shell/route_table.h"
#include "backend/tasks/tasks_module.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::program {
namespace {

using nlohmann::json;

// The tasks are included so that a write to a table other than the notes can be tried as well.
std::vector<shell::BackendModule> pictureModules() {
    return {notes::backendModule(), devices::backendModule(), tasks::backendModule()};
}

store::SchemaRegistry schemaOf(const std::vector<shell::BackendModule>& modules) {
    store::SchemaRegistry schema;
    for (const auto& module : modules) {
        // A module may have no tables, and calling an empty function would throw.
        if (module.addTables) module.addTables(schema);
    }
    return schema;
}

// The modules' routes over one data folder; a new one reads its picture whole.
struct Backend {
    // The port is never opened, since requests go straight to the handler. It only has to agree
    // with the host that post sends. The handler keeps working with the routes added after it was
    // built.
    explicit Backend(const std::filesystem::path& folder)
        : context(folder, folder, false, 8766, schemaOf(pictureModules())), handler(routes, 8766, nullptr) {
        for (const auto& module : pictureModules()) module.addRoutes(context, routes);
    }

    // No HTTP server parses this request, so the head fields it would have filled in are given by
    // hand, with the length taken from the dumped body.
    shell::Reply post(const std::string& path, const json& body) const {
        const std::string text = body.dump();
        return handler.answer({.method = "POST",
                               .target = path,
                               .host = "127.0.0.1:8766",
                               .contentType = "application/json",
                               .contentLength = std::to_string(text.size())},
                              text);
    }

    // As a writer is answered after its write.
    std::string state() {
        // Uses a connection of its own, and copies the body into a string so that it outlives the
        // temporary reply.
        store::Database db = context.connect();
        return std::string(context.snapshot().reply(db).body());
    }

    // As GET /state is answered.
    std::string latest() const { return std::string(context.snapshot().latest().body()); }

    shell::BackendContext context;
    shell::RouteTable routes;
    shell::Handler handler;
};

class SnapshotParts : public ::testing::Test {
protected:
    // The backend is closed first, so its database files are no longer open when the folder goes.
    ~SnapshotParts() override {
        live_.reset();
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-snapshot-parts");
    // Declared after the folder, because members are initialised in order and the backend needs
    // the path.
    std::unique_ptr<Backend> live_ = std::make_unique<Backend>(folder_);
};

// Each write's own answer, the picture readers are answered and the one
// writers are answered all read as a program started afresh reads it, after
// every kind of write and in either order.
TEST_F(SnapshotParts, EveryKindOfWriteLeavesThePictureAsReadAfresh) {
    // These get the ids 1 to 5, so the first new note below becomes 6. The cases name notes by
    // these ids.
    for (int i = 0; i < 5; ++i) live_->post("/notes/save", {{"title", "Note " + std::to_string(i)}, {"body", "b"}});
    using Answer = std::optional<std::string>;  // none: the write answers no picture
    struct Case {
        const char* write;
        std::function<Answer()> run;
    };
    // Path and body are copied into the returned function, which runs long after this one has
    // returned. A refused request yields no picture to compare, but the stored state is still
    // checked after it.
    const auto route = [this](const char* path, const json& body) {
        return [this, path, body]() -> Answer {
            const shell::Reply reply = live_->post(path, body);
            if (reply.status != 200) return std::nullopt;
            return std::string(reply.body());
        };
    };
    // Goes past the routes and the write queue on a fresh connection, so the picture has to notice
    // commits that no route told it about. There is no reply, hence no answer.
    const auto sql = [this](const char* statements) {
        return [this, statements]() -> Answer {
            live_->context.connect().execute(statements);
            return std::nullopt;
        };
    };
    // Each case works on what the one before left, so their order matters: note 6 is created,
    // edited and deleted before a new note takes its place. Some cases remove rows in bulk, such
    // as a DELETE without WHERE, which SQLite can carry out without reporting the single rows to
    // an update hook.
    const Case cases[] = {
        {"a new note", route("/notes/save", {{"title", "Fresh \"quoted\" ü"}, {"body", "x\ny"}})},
        {"an edited note", route("/notes/save", {{"id", 2}, {"title", "Edited"}, {"body", ""}})},
        {"the newest note edited", route("/notes/save", {{"id", 6}, {"title", "Newest"}, {"body", "longer now"}})},
        {"the oldest note edited", route("/notes/save", {{"id", 1}, {"title", "Oldest"}})},
        {"a deleted note", route("/notes/delete", {{"id", 3}})},
        {"a save of a note that is gone", route("/notes/save", {{"id", 3}, {"title", "Lost"}})},
        {"the newest note deleted", route("/notes/delete", {{"id", 6}})},
        {"a new note in the newest one's place", route("/notes/save", {{"title", "Reborn"}})},
        {"a device switched", route("/devices/set", {{"name", "Desk lamp"}, {"active", true}})},
        {"the import", route("/bootstrap", {{"notes", {{{"title", "Imported"}, {"body", "i"}}}}})},
        {"a write that failed after writing",
         [this]() -> Answer {
             // Both statements succeed before the exception, so the transaction has real changes
             // to undo. The exception comes back out of write and is caught here, and neither the
             // new row nor the new title may show up in the picture.
             try {
                 live_->context.store().write([](store::Database& db) {
                     db.run("INSERT INTO notes (title, body) VALUES ('Failed', '')");
                     db.run("UPDATE notes SET title = 'Failed' WHERE id = 1");
                     throw std::runtime_error("refused");
                 });
             } catch (const std::runtime_error&) {
             }
             return std::nullopt;
         }},
        // As a group commit stores a group in which one write failed.
        {"a group with one write undone",
         sql("BEGIN; SAVEPOINT one_write; INSERT INTO notes (title, body) VALUES ('Kept', ''); RELEASE one_write; "
             "SAVEPOINT one_write; UPDATE notes SET title = 'Undone' WHERE id = 2; "
             "INSERT INTO notes (title, body) VALUES ('Undone', ''); ROLLBACK TO one_write; RELEASE one_write; "
             "SAVEPOINT one_write; UPDATE notes SET body = 'kept too' WHERE id = 4; RELEASE one_write; COMMIT")},
        {"several commits before the next picture",
         sql("INSERT INTO notes (title, body) VALUES ('One', ''); UPDATE notes SET body = 'two' WHERE id = 2; "
             "DELETE FROM notes WHERE id = 4")},
        {"a restart",
         [this]() -> Answer {
             // The old backend is destroyed before the new one is built. Assigning directly would
             // construct the new one while the old one still had the folder open.
             live_.reset();
             live_ = std::make_unique<Backend>(folder_);
             return std::nullopt;
         }},
        {"a new note after the restart", route("/notes/save", {{"title", "After the restart"}})},
        {"a task", sql("INSERT INTO tasks (title, created) VALUES ('Call Sam', '2026-01-01T09:00')")},
        {"a write rolled back", sql("BEGIN; UPDATE notes SET title = 'Never' WHERE id = 1; ROLLBACK")},
        {"a note with invalid text", sql("INSERT INTO notes (title, body) VALUES (CAST(x'C328' AS TEXT), '')")},
        {"every note deleted at once", sql("DELETE FROM notes")},
        {"notes after that", route("/notes/save", {{"title", "After"}})},
        {"the table dropped and made again", sql("DROP TABLE notes")},
        {"a note in the new table", route("/notes/save", {{"title", "New table"}})},
    };
    // A second backend over the same folder has no earlier picture to lean on, so what it reads is
    // the measure. The readers' picture is compared before the writers' one, so that it is judged
    // without a writer having asked for the picture first.
    const auto check = [this](const Case& c) {
        const Answer answer = c.run();
        const std::string afresh = Backend(folder_).state();
        if (answer) {
            EXPECT_EQ(*answer, afresh) << c.write;
        }
        EXPECT_EQ(live_->latest(), afresh) << c.write;
        EXPECT_EQ(live_->state(), afresh) << c.write;
    };
    for (const auto& c : cases) check(c);
    // Dropping the table also restarts the ids, so after the first pass one note is left with id
    // 1, and its body is empty because the request gave none.
    EXPECT_EQ(json::parse(live_->latest())["notes"], json::parse(R"([{"id":1,"title":"New table","body":""}])"));
    // The second pass starts from that state, so edits by id may now meet rows that do not exist.
    // That does no harm: a case need not succeed, its result only has to equal a fresh read.
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) check(*c);
}

// A page of the notes table gone bad on disk: the picture a new start reads
// still holds every note on the other pages, whether the page held the
// oldest notes, some in the middle or the newest.
TEST(DamagedNotes, NotesOnADamagedPageArePassedOverAndTheOthersAnswer) {
    // The bodies alone come to 300 times 200, or 60,000 bytes, which spreads the notes over many
    // pages.
    constexpr int kNotes = 300;
    for (const char* which : {"first", "middle", "last"}) {
        SCOPED_TRACE(which);
        const auto folder = zivo::testing::makeTemporaryFolder("zivo-damaged-notes");
        // These carry the position and row count of the chosen page out of the block, which must
        // end first so that the database is closed before its file is damaged.
        std::int64_t page = 0;
        std::int64_t lost = 0;
        std::int64_t pageSize = 0;
        {
            Backend live(folder);
            live.context.store().write([](store::Database& db) {
                for (int i = 0; i < kNotes; ++i) {
                    db.run("INSERT INTO notes (title, body) VALUES (?1, ?2)", "Note " + std::to_string(i),
                           std::string(200, 'w'));
                }
            });
            // Moves the pages from the write-ahead log into the main file. A page still in the log
            // would be read from there, and the damage would go unnoticed.
            live.context.store().checkpoint();
            store::Database db = live.context.connect();
            // In a leaf of a table each cell is one row, so ncell tells how many notes are lost
            // with the page.
            auto leaves = db.prepare(
                "SELECT pageno, ncell FROM dbstat WHERE name = 'notes' AND pagetype = 'leaf' ORDER BY pageno");
            std::vector<std::pair<std::int64_t, std::int64_t>> found;
            while (leaves.step()) found.emplace_back(leaves.integer("pageno"), leaves.integer("ncell"));
            // With at least five leaves the last index is 4 or more, so index 3 is neither the
            // first nor the last page.
            ASSERT_GT(found.size(), 4u);
            const std::size_t at = which == std::string("first")    ? 0
                                   : which == std::string("middle") ? 3
                                                                    : found.size() - 1;
            std::tie(page, lost) = found[at];
            auto size = db.prepare("PRAGMA page_size");
            ASSERT_TRUE(size.step());
            pageSize = size.integer("page_size");
        }
        {
            // Opening for both reading and writing keeps the existing content; opening for output
            // alone would empty the file.
            std::fstream file(folder / store::kDatabaseFileName, std::ios::in | std::ios::out | std::ios::binary);
            // SQLite numbers its pages from 1, so with pages of 4096 bytes page 3 starts at byte
            // 8192.
            file.seekp((page - 1) * pageSize);
            // The whole page is overwritten, header included, so none of its rows can be
            // recovered.
            const std::string garbage(static_cast<std::size_t>(pageSize), '\xff');
            file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
        }

        ::testing::internal::CaptureStderr();
        json notes;
        {
            // Built while standard error is being captured, so that a message from its first read
            // is caught too.
            Backend restarted(folder);
            notes = json::parse(restarted.latest())["notes"];
        }
        // The capture is ended and the folder removed before the assertions, since a failing one
        // returns at once.
        const std::string log = ::testing::internal::GetCapturedStderr();
        std::filesystem::remove_all(folder);

        ASSERT_EQ(static_cast<std::int64_t>(notes.size()), kNotes - lost);
        // Newest first, and the notes missing are one run: those of the page.
        std::vector<std::int64_t> missing;
        // Walks down from the highest id and collects each gap. If 60 is expected and the next
        // note is 40, the ids 60 to 41 are missing and 40 is expected again.
        std::int64_t expected = kNotes;
        for (const auto& note : notes) {
            const std::int64_t id = note["id"];
            for (; expected > id; --expected) missing.push_back(expected);
            // An id that repeats or comes out of order is higher than expected, so the loop above
            // adds nothing and this fails.
            ASSERT_EQ(id, expected);
            --expected;
        }
        // Catches a gap at the low end, where no further note follows: if the last one seen was
        // 21, the ids 20 to 1 are added.
        for (; expected > 0; --expected) missing.push_back(expected);
        ASSERT_EQ(static_cast<std::int64_t>(missing.size()), lost);
        // The list runs downwards, so its front is the highest id. For 60 to 41 this gives 60 - 41
        // + 1 = 20, which equals the count only if the ids are unbroken.
        EXPECT_EQ(missing.front() - missing.back() + 1, lost);
        EXPECT_NE(log.find("zivo-backend: rows of notes that cannot be read were passed over (ids "), std::string::npos)
            << log;
        // Every body is a run of this letter, so four in a row would betray any piece of one.
        EXPECT_EQ(log.find("wwww"), std::string::npos) << "no note's content is logged";
    }
}

}  // namespace
}  // namespace zivo::program
