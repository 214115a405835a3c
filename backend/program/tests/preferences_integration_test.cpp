/*
 * Starts a real backend process, reads and changes its speech and assistant settings over HTTP,
 * and then looks at what lies on disk. The first test plants a preferences file before the start,
 * and its later steps build on the earlier ones because they share one process and one data
 * folder. The second test takes the default options and checks only the permission bits of the
 * folder and the database.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fstream>

#include "testing/backend/backend_process.h"

namespace zivo::testing {
namespace {

using nlohmann::json;

// A failed stat gives 0, which matches none of the expected modes, so a missing file fails the
// check. The mask drops the file type bits and leaves the nine permission bits and nothing else.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST(PreferencesApi, LenientFileAndOwnerOnlyModes) {
    const auto folder = makeTemporaryFolder("zivo-prefs-api");
    BackendProcess::Options options;
    options.dataDir = folder / "nested" / "data";
    std::filesystem::create_directories(options.dataDir);
    ::chmod(options.dataDir.c_str(), 0700);
    // A list is valid JSON but not the object that settings live in, and the backend must fall
    // back to the defaults. The temporary stream closes at the end of this statement, so the text
    // is on disk before the process starts.
    std::ofstream(options.dataDir / "preferences.json") << "[]";
    BackendProcess backend(options);

    EXPECT_EQ(backend.get("/speech/settings").json, json({{"allow_private_speech", false}}));
    auto status = backend.get("/assistant/status");
    // Helpers are on by default yet not active, since being active also needs a key.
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

    // A number is refused even though 0 could pass for false; only a real boolean is taken.
    answer = backend.post("/assistant/settings", json{{"ai_enabled", 0}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Choose whether AI helpers are on.");
    answer = backend.post("/assistant/settings", json{{"ai_enabled", false}});
    EXPECT_EQ(answer.json["ai_enabled"], false);
    EXPECT_TRUE(answer.json.contains("usage"));
    EXPECT_EQ(backend.get("/assistant/status").json["ai_enabled"], false);

    std::ifstream file(options.dataDir / "preferences.json");
    // Both settings share one file, so saving the second must keep the first. The two refused
    // posts have left no trace in it.
    EXPECT_EQ(json::parse(file), json({{"allow_private_speech", true}, {"ai_enabled", false}}));
    EXPECT_EQ(modeOf(options.dataDir / "preferences.json"), 0600u);
    EXPECT_EQ(modeOf(options.dataDir / "zivo.sqlite3"), 0600u);
    std::filesystem::remove_all(folder);
}

TEST(DataFolderApi, CreatedOwnerOnly) {
    BackendProcess backend;
    EXPECT_EQ(modeOf(backend.dataDir()), 0700u);
    EXPECT_EQ(modeOf(backend.dataDir() / "zivo.sqlite3"), 0600u);
}

}  // namespace
}  // namespace zivo::testing
