/*
 * Checks how preferences are read from text and kept in a JSON file. Reading forgives bad content
 * by falling back to defaults, while a failed write is reported as StorageError. Updates go
 * through a callback that edits the current object, so keys it does not touch survive, also when
 * two threads update at once.
 */
#include "backend/store/preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backend/store/storage_error.h"
#include "testing/backend/backend_process.h"

namespace zivo::store {
namespace {

using nlohmann::json;

TEST(PreferenceValues, AreReadLeniently) {
    struct Case {
        const char* text;
        bool privateSpeech;
        bool ai;
    };
    // Only a real JSON boolean counts. "yes" leaves private speech at its default, false, and 0 or
    // null leaves AI at its default, true.
    const Case cases[] = {
        {"", false, true},
        {"[]", false, true},
        {"not json", false, true},
        {"{}", false, true},
        {R"({"allow_private_speech": true, "ai_enabled": false})", true, false},
        {R"({"allow_private_speech": "yes", "ai_enabled": 0})", false, true},
        {R"({"ai_enabled": null})", false, true},
    };
    for (const auto& c : cases) {
        const json prefs = parsePreferences(c.text);
        // Even text that is an array or no JSON at all gives an object.
        EXPECT_TRUE(prefs.is_object()) << c.text;
        EXPECT_EQ(allowPrivateSpeech(prefs), c.privateSpeech) << c.text;
        EXPECT_EQ(aiEnabled(prefs), c.ai) << c.text;
    }
}

class PreferencesFile : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_ = testing::makeTemporaryFolder("zivo-prefs");
    std::filesystem::path file_ = folder_ / "preferences.json";
};

TEST_F(PreferencesFile, MissingFileReadsEmpty) {
    Preferences prefs(file_);
    EXPECT_EQ(prefs.read(), json::object());
}

TEST_F(PreferencesFile, UpdateRewritesWholeOwnerOnlyAndKeepsOtherKeys) {
    {
        // The block closes the stream, so the whole text is written before it is read.
        std::ofstream out(file_);
        out << R"({"disabled_skills": ["mail"], "someone_elses": 1})";
    }
    ::chmod(file_.c_str(), 0644);
    Preferences prefs(file_);
    prefs.update([](json& p) { p["ai_enabled"] = false; });

    EXPECT_EQ(prefs.read(), json({{"disabled_skills", {"mail"}}, {"someone_elses", 1}, {"ai_enabled", false}}));
    struct stat info {};
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    // Only the file itself is left: the temporary was renamed over it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);
}

TEST_F(PreferencesFile, AWriteThatCannotHappenIsReported) {
    // The parent folder does not exist, and update does not create it.
    Preferences prefs(folder_ / "missing-folder" / "preferences.json");
    EXPECT_THROW(prefs.update([](json& p) { p["ai_enabled"] = true; }), StorageError);
}

TEST_F(PreferencesFile, ConcurrentChangesDoNotLoseEachOther) {
    Preferences prefs(file_);
    auto writer = [&prefs](std::string key) {
        // If reading and writing back were not one step, a could read b as 38, b could write 39,
        // and a would then put 38 back.
        for (int i = 0; i < 40; ++i) prefs.update([&](json& p) { p[key] = i; });
    };
    std::thread a(writer, "a");
    std::thread b(writer, "b");
    a.join();
    b.join();
    // Both loops end at i = 39, so any other value is a lost change.
    EXPECT_EQ(prefs.read(), json({{"a", 39}, {"b", 39}}));
}

}  // namespace
}  // namespace zivo::store
