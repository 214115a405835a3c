// The shared picture of the notes and devices, kept up to date from what each
// write changed, must read byte for byte as one read whole afresh.
#include <gtest/gtest.h>

#include <filesystem>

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

std::vector<shell::BackendModule> pictureModules() {
    return {notes::backendModule(), devices::backendModule(), tasks::backendModule()};
}

store::SchemaRegistry schemaOf(const std::vector<shell::BackendModule>& modules) {
    store::SchemaRegistry schema;
    for (const auto& module : modules) {
        if (module.addTables) module.addTables(schema);
    }
    return schema;
}

// The modules' routes over one data folder; a new one reads its picture whole.
struct Backend {
    explicit Backend(const std::filesystem::path& folder)
        : context(folder, folder, false, 8766, schemaOf(pictureModules())), handler(routes, 8766, nullptr) {
        for (const auto& module : pictureModules()) module.addRoutes(context, routes);
    }

    shell::Reply post(const std::string& path, const json& body) const {
        const std::string text = body.dump();
        return handler.answer({.method = "POST",
                               .target = path,
                               .host = "127.0.0.1:8766",
                               .contentType = "application/json",
                               .contentLength = std::to_string(text.size())},
                              text);
    }

    std::string state() {
        store::Database db = context.connect();
        return std::string(context.snapshot().reply(db).body());
    }

    shell::BackendContext context;
    shell::RouteTable routes;
    shell::Handler handler;
};

class SnapshotParts : public ::testing::Test {
protected:
    ~SnapshotParts() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-snapshot-parts");
    Backend live_{folder_};
};

TEST_F(SnapshotParts, EveryKindOfWriteLeavesThePictureAsReadAfresh) {
    for (int i = 0; i < 5; ++i) live_.post("/notes/save", {{"title", "Note " + std::to_string(i)}, {"body", "b"}});
    struct Case {
        const char* write;
        std::function<void()> run;
    };
    const auto sql = [this](const char* statement) {
        return [this, statement] { live_.context.connect().execute(statement); };
    };
    const Case cases[] = {
        {"a new note",
         [this] {
             live_.post("/notes/save", {{"title", "Fresh \"quoted\" ü"}, {"body", "x\ny"}});
         }},
        {"an edited note",
         [this] {
             live_.post("/notes/save", {{"id", 2}, {"title", "Edited"}, {"body", ""}});
         }},
        {"a deleted note",
         [this] {
             live_.post("/notes/delete", {{"id", 3}});
         }},
        {"a save of a note that is gone",
         [this] {
             live_.post("/notes/save", {{"id", 3}, {"title", "Lost"}});
         }},
        {"a device switched",
         [this] {
             live_.post("/devices/set", {{"name", "Desk lamp"}, {"active", true}});
         }},
        {"the import",
         [this] {
             live_.post("/bootstrap", {{"notes", {{{"title", "Imported"}, {"body", "i"}}}}});
         }},
        {"a task", sql("INSERT INTO tasks (title, created) VALUES ('Call Sam', '2026-01-01T09:00')")},
        {"a write rolled back", sql("BEGIN; UPDATE notes SET title = 'Never' WHERE id = 1; ROLLBACK")},
        {"a note with invalid text", sql("INSERT INTO notes (title, body) VALUES (CAST(x'C328' AS TEXT), '')")},
        {"every note deleted at once", sql("DELETE FROM notes")},
        {"notes after that",
         [this] {
             live_.post("/notes/save", {{"title", "After"}});
         }},
        {"the table dropped and made again", sql("DROP TABLE notes")},
        {"a note in the new table",
         [this] {
             live_.post("/notes/save", {{"title", "New table"}});
         }},
    };
    for (const auto& c : cases) {
        c.run();
        EXPECT_EQ(live_.state(), Backend(folder_).state()) << c.write;
    }
    EXPECT_EQ(json::parse(live_.state())["notes"], json::parse(R"([{"id":1,"title":"New table","body":""}])"));
}

}  // namespace
}  // namespace zivo::program
