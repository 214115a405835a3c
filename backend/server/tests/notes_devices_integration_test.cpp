/*
 * Drives a backend through its HTTP paths and checks answers, stored state and file modes. The
 * tests cover notes, devices, the one-time import, the preferences and the data folder. Many
 * follow the same pattern: make a valid change, send requests that must be refused, then read the
 * state again to show that the refusals changed nothing. Where files or restarts matter, the test
 * picks the data folder itself and removes it at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fstream>

#include "testing/backend/backend_process.h"

namespace zivo::testing {
namespace {

using nlohmann::json;

// Keeps the order of the answer, so comparing the result also checks that the newest note comes
// first.
std::vector<std::string> titlesOf(const HttpAnswer& answer) {
    std::vector<std::string> titles;
    for (const auto& note : answer.json["notes"]) titles.push_back(note["title"]);
    return titles;
}

// Only the permission bits, without the file type. A failed `stat` gives 0, so a missing file
// fails the comparison with 0600 or 0700.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST(NotesApi, SaveListUpdateDelete) {
    BackendProcess backend;
    // The blanks around the title are there to be trimmed: the next answer lists it as
    // "Groceries".
    auto answer = backend.post("/notes/save", json{{"title", "  Groceries "}, {"body", "milk"}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    // A null id creates a note just as a missing one does, and an empty title is stored as
    // "Untitled note".
    answer = backend.post("/notes/save", json{{"id", nullptr}, {"title", ""}, {"body", "hello"}});
    EXPECT_EQ(titlesOf(answer), (std::vector<std::string>{"Untitled note", "Groceries"}));
    EXPECT_EQ(answer.json["devices"].size(), 3u) << "notes answers carry the whole snapshot";

    // Index 1 is the older of the two notes. The id is copied out, because `answer` is overwritten
    // by the next request.
    const auto groceriesId = answer.json["notes"][1]["id"];
    answer = backend.post("/notes/save", json{{"id", groceriesId}, {"title", "Groceries"}, {"body", "eggs"}});
    // Editing keeps both the id and the place in the list; the note does not move to the front.
    EXPECT_EQ(answer.json["notes"][1], json({{"id", groceriesId}, {"title", "Groceries"}, {"body", "eggs"}}));

    // Title and body are both blank here. Either one alone is accepted, as the empty title above
    // and the empty body further down show.
    answer = backend.post("/notes/save", json{{"title", " "}, {"body", "  \n"}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Write something first");

    answer = backend.post("/notes/delete", json{{"id", groceriesId}});
    EXPECT_EQ(titlesOf(answer), std::vector<std::string>{"Untitled note"});
    // Deleting a note that is already gone still succeeds, so a repeated request does no harm.
    EXPECT_EQ(backend.post("/notes/delete", json{{"id", groceriesId}}).status, 200);

    // Saving an edit to a note deleted meanwhile must not look saved.
    answer = backend.post("/notes/save", json{{"id", groceriesId}, {"title", "Lost"}, {"body", ""}});
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.error(), "Not found");

    // The id must be a whole number: a numeric string, a missing id and a fraction are each
    // refused.
    for (const json& bad : {json{{"id", "1"}}, json::object(), json{{"id", 1.5}}}) {
        answer = backend.post("/notes/delete", bad);
        EXPECT_EQ(answer.status, 400) << bad;
        EXPECT_EQ(answer.error(), "Invalid request") << bad;
    }
    answer = backend.post("/notes/save", json{{"title", 12}});
    EXPECT_EQ(answer.error(), "Invalid request");
    // Only the one remaining note is left, so neither the failed saves nor the malformed deletes
    // changed the stored notes.
    EXPECT_EQ(titlesOf(backend.get("/state")), std::vector<std::string>{"Untitled note"});
}

TEST(DevicesApi, SwitchesKnownDevicesOnly) {
    BackendProcess backend;
    auto answer = backend.post("/devices/set", json{{"name", "Desk lamp"}, {"active", true}});
    ASSERT_EQ(answer.status, 200);
    // Compares the whole map, which proves that a new data folder starts with these three devices
    // and that switching one leaves the other two off.
    EXPECT_EQ(answer.json["devices"],
              json({{"Desk lamp", true}, {"Living room lights", false}, {"Bedroom speaker", false}}));
    EXPECT_TRUE(answer.json["notes"].is_array());

    // An unknown name, a state that is not a boolean and a missing state all get the same answer.
    for (const json& bad : {json{{"name", "Toaster"}, {"active", true}}, json{{"name", "Desk lamp"}, {"active", "off"}},
                            json{{"name", "Desk lamp"}}}) {
        answer = backend.post("/devices/set", bad);
        EXPECT_EQ(answer.status, 400) << bad;
        EXPECT_EQ(answer.error(), "Unknown device or invalid state") << bad;
    }
    // Still on from the first request, although a refused one tried to set "off".
    EXPECT_EQ(backend.get("/state").json["devices"]["Desk lamp"], true);
}

TEST(BootstrapApi, ImportsOnceAcrossRestarts) {
    const auto folder = makeTemporaryFolder("zivo-bootstrap");
    BackendProcess::Options options;
    options.dataDir = folder / "data";
    // The inner braces make "notes" an array holding one object with a title and a body.
    const json request = {{"notes", {{{"title", "From the app"}, {"body", "old"}}}}};
    {
        // The block ends this backend's lifetime before `again` opens the same data folder, so the
        // final check relies on what was stored on disk.
        BackendProcess backend(options);
        EXPECT_EQ(titlesOf(backend.post("/bootstrap", request)), std::vector<std::string>{"From the app"});
        // The same import again must not add a second copy of the note.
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
    // The first entry is valid and the second is a plain string, so the import has to fail as a
    // whole.
    auto answer = backend.post("/bootstrap", json{{"notes", {{{"title", "ok"}}, "not a note"}}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Invalid request");
    // The valid first note must not be left behind either.
    EXPECT_TRUE(backend.get("/state").json["notes"].empty());
    // The marker was not written either, so the import can still happen.
    EXPECT_EQ(titlesOf(backend.post("/bootstrap", json{{"notes", {{{"title", "ok"}}}}})),
              std::vector<std::string>{"ok"});
}

TEST(PreferencesApi, LenientFileAndOwnerOnlyModes) {
    const auto folder = makeTemporaryFolder("zivo-prefs-api");
    BackendProcess::Options options;
    options.dataDir = folder / "nested" / "data";
    std::filesystem::create_directories(options.dataDir);
    ::chmod(options.dataDir.c_str(), 0700);
    // Valid JSON but not an object, so it counts as no preferences and the defaults apply below.
    // The unnamed stream closes at the end of the statement, before the backend starts.
    std::ofstream(options.dataDir / "preferences.json") << "[]";
    BackendProcess backend(options);

    EXPECT_EQ(backend.get("/speech/settings").json, json({{"allow_private_speech", false}}));
    auto status = backend.get("/assistant/status");
    // The switch is on by default, but without a key the helpers are neither configured nor
    // active.
    EXPECT_EQ(status.json["ai_enabled"], true);
    EXPECT_EQ(status.json["ai_configured"], false);
    EXPECT_EQ(status.json["ai_active"], false);
    EXPECT_EQ(status.json["status"], "Add your OpenAI key in Settings \u2192 API keys to turn on AI helpers.");
    EXPECT_EQ(status.json["helpers"].size(), 5u);
    EXPECT_EQ(status.json["usage"]["today"]["requests"], 0);
    EXPECT_EQ(status.json["usage"]["mail_ai"], json({{"today", 0}, {"cap", 150}}));

    auto answer = backend.post("/speech/settings", json{{"allow_private_speech", "yes"}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Choose whether private note text can use ElevenLabs.");
    answer = backend.post("/speech/settings", json{{"allow_private_speech", true}});
    EXPECT_EQ(answer.json, json({{"allow_private_speech", true}}));

    // 0 is refused rather than read as false.
    answer = backend.post("/assistant/settings", json{{"ai_enabled", 0}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Choose whether AI helpers are on.");
    answer = backend.post("/assistant/settings", json{{"ai_enabled", false}});
    EXPECT_EQ(answer.json["ai_enabled"], false);
    // This route answers with the full status, usage included, not just the switch.
    EXPECT_TRUE(answer.json.contains("usage"));
    EXPECT_EQ(backend.get("/assistant/status").json["ai_enabled"], false);

    std::ifstream file(options.dataDir / "preferences.json");
    // Both keys are present, so the second update kept the first one's change, and the original
    // array has been replaced by an object.
    EXPECT_EQ(json::parse(file), json({{"allow_private_speech", true}, {"ai_enabled", false}}));
    // The test created this file without setting a mode; the 0600 comes from the backend replacing
    // it on update.
    EXPECT_EQ(modeOf(options.dataDir / "preferences.json"), 0600u);
    EXPECT_EQ(modeOf(options.dataDir / "zivo.sqlite3"), 0600u);
    std::filesystem::remove_all(folder);
}

TEST(DataFolderApi, CreatedOwnerOnly) {
    BackendProcess backend;
    // A folder also needs the execute bit for its owner to enter it, hence 0700 here and 0600 for
    // the database file.
    EXPECT_EQ(modeOf(backend.dataDir()), 0700u);
    EXPECT_EQ(modeOf(backend.dataDir() / "zivo.sqlite3"), 0600u);
}

}  // namespace
}  // namespace zivo::testing
