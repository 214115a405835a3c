#include <gtest/gtest.h>

#include "testing/backend/backend_process.h"

namespace zivo::testing {
namespace {

using nlohmann::json;

std::vector<std::string> titlesOf(const HttpAnswer& answer) {
    std::vector<std::string> titles;
    for (const auto& note : answer.json["notes"]) titles.push_back(note["title"]);
    return titles;
}

TEST(NotesApi, SaveListUpdateDelete) {
    BackendProcess backend;
    auto answer = backend.post("/notes/save", json{{"title", "  Groceries "}, {"body", "milk"}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    answer = backend.post("/notes/save", json{{"id", nullptr}, {"title", ""}, {"body", "hello"}});
    EXPECT_EQ(titlesOf(answer), (std::vector<std::string>{"Untitled note", "Groceries"}));
    EXPECT_EQ(answer.json["devices"].size(), 3u) << "notes answers carry the whole snapshot";

    const auto groceriesId = answer.json["notes"][1]["id"];
    answer = backend.post("/notes/save", json{{"id", groceriesId}, {"title", "Groceries"}, {"body", "eggs"}});
    EXPECT_EQ(answer.json["notes"][1], json({{"id", groceriesId}, {"title", "Groceries"}, {"body", "eggs"}}));

    answer = backend.post("/notes/save", json{{"title", " "}, {"body", "  \n"}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Write something first");

    answer = backend.post("/notes/delete", json{{"id", groceriesId}});
    EXPECT_EQ(titlesOf(answer), std::vector<std::string>{"Untitled note"});
    EXPECT_EQ(backend.post("/notes/delete", json{{"id", groceriesId}}).status, 200);

    // Saving an edit to a note deleted meanwhile must not look saved.
    answer = backend.post("/notes/save", json{{"id", groceriesId}, {"title", "Lost"}, {"body", ""}});
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.error(), "Not found");

    for (const json& bad : {json{{"id", "1"}}, json::object(), json{{"id", 1.5}}}) {
        answer = backend.post("/notes/delete", bad);
        EXPECT_EQ(answer.status, 400) << bad;
        EXPECT_EQ(answer.error(), "Invalid request") << bad;
    }
    answer = backend.post("/notes/save", json{{"title", 12}});
    EXPECT_EQ(answer.error(), "Invalid request");
    EXPECT_EQ(titlesOf(backend.get("/state")), std::vector<std::string>{"Untitled note"});
}

TEST(BootstrapApi, ImportsOnceAcrossRestarts) {
    const auto folder = makeTemporaryFolder("zivo-bootstrap");
    BackendProcess::Options options;
    options.dataDir = folder / "data";
    const json request = {{"notes", {{{"title", "From the app"}, {"body", "old"}}}}};
    {
        BackendProcess backend(options);
        EXPECT_EQ(titlesOf(backend.post("/bootstrap", request)), std::vector<std::string>{"From the app"});
        EXPECT_EQ(titlesOf(backend.post("/bootstrap", request)), std::vector<std::string>{"From the app"});
    }
    BackendProcess again(options);
    auto answer = again.post("/bootstrap", request);
    EXPECT_EQ(titlesOf(answer), std::vector<std::string>{"From the app"});
    EXPECT_EQ(answer.json["devices"].size(), 3u);
    std::filesystem::remove_all(folder);
}

TEST(BootstrapApi, MalformedImportStoresNothing) {
    BackendProcess backend;
    auto answer = backend.post("/bootstrap", json{{"notes", {{{"title", "ok"}}, "not a note"}}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Invalid request");
    EXPECT_TRUE(backend.get("/state").json["notes"].empty());
    // The marker was not written either, so the import can still happen.
    EXPECT_EQ(titlesOf(backend.post("/bootstrap", json{{"notes", {{{"title", "ok"}}}}})),
              std::vector<std::string>{"ok"});
}

}  // namespace
}  // namespace zivo::testing
