/*
 * Exercises AudioCache on real files in a temporary folder that each test gets afresh: what a
 * write leaves on disk, what a failed one reports, how loose permissions are tightened and which
 * files are dropped. Every write here is made while holding the cache's own lock.
 */
#include "backend/speech/audio_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "backend/store/storage_error.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::speech {
namespace {

namespace fs = std::filesystem;

class AudioCacheTest : public ::testing::Test {
protected:
    // The cache gets a subfolder that does not exist yet, so that the first test can watch it
    // being made.
    AudioCacheTest() : work_(zivo::testing::makeTemporaryFolder("audio-cache")), cache_(work_ / "audio") {}
    ~AudioCacheTest() override { fs::remove_all(work_); }

    fs::path folder() const { return work_ / "audio"; }

    // Must stay above cache_, whose path is built from it.
    fs::path work_;
    AudioCache cache_;
};

TEST_F(AudioCacheTest, WritesWholeOwnerOnlyFilesInAFolderMadeOnFirstWrite) {
    EXPECT_FALSE(cache_.read("a.mp3"));
    // A read that finds nothing must not create the folder either.
    EXPECT_FALSE(fs::exists(folder()));
    {
        std::lock_guard lock(cache_.lock());
        cache_.write("a.mp3", "MP3", "a.json", R"({"characters":[]})");
    }
    EXPECT_EQ(cache_.read("a.mp3"), "MP3");
    EXPECT_EQ(cache_.read("a.json"), R"({"characters":[]})");
    for (const char* name : {"a.mp3", "a.json"}) {
        struct stat info {};
        ASSERT_EQ(::stat((folder() / name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
    // Nothing but the two files: no temporary is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 2);
}

TEST_F(AudioCacheTest, AFailedWriteLogsItsCause) {
    // A folder standing where the file should go makes the write fail whichever user runs the
    // test, which a permission bit would not do for root.
    fs::create_directories(folder() / "a.mp3");
    ::testing::internal::CaptureStderr();
    {
        std::lock_guard lock(cache_.lock());
        EXPECT_THROW(cache_.write("a.mp3", "MP3"), store::StorageError);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "zivo-backend: audio not cached: cannot write a.mp3: Is a directory\n");
}

TEST_F(AudioCacheTest, AnOlderLooseFolderAndItsFilesAreTightenedAtStart) {
    fs::create_directories(folder());
    ::chmod(folder().c_str(), 0755);
    for (const char* name : {"b.mp3", "b.json"}) {
        std::ofstream(folder() / name) << "old";
        ::chmod((folder() / name).c_str(), 0644);
    }
    // The fixture's cache_ was built before these files existed, so a second cache has to be
    // constructed to meet them.
    const AudioCache reopened(folder());
    for (const char* name : {"", "b.mp3", "b.json"}) {
        struct stat info {};
        ASSERT_EQ(::stat((folder() / name).c_str(), &info), 0);
        // Only the group and other bits are tested, since a folder and a file differ in their
        // owner bits.
        EXPECT_EQ(info.st_mode & 0077, 0u) << name;
    }
}

TEST_F(AudioCacheTest, KeepsTheNewest150AudioFilesWithTheirTimings) {
    fs::create_directories(folder());
    // One second between stems gives a definite order of age, and starting an hour back leaves
    // new.pcm the newest.
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (int i = 0; i < 150; ++i) {
        const std::string stem = "f" + std::to_string(1000 + i);
        for (const char* extension : {".mp3", ".json"}) {
            std::ofstream(folder() / (stem + extension)) << "x";
            fs::last_write_time(folder() / (stem + extension), base + std::chrono::seconds(i));
        }
    }
    // If this counted as audio there would be 152 entries, and f1001 would go as well.
    std::ofstream(folder() / "notes.txt") << "not audio";
    {
        std::lock_guard lock(cache_.lock());
        // The 150 stems and this file make 151, so the oldest, f1000, goes together with its
        // timings.
        cache_.write("new.pcm", "PCM");
    }
    EXPECT_FALSE(fs::exists(folder() / "f1000.mp3"));
    EXPECT_FALSE(fs::exists(folder() / "f1000.json"));
    EXPECT_TRUE(fs::exists(folder() / "f1001.mp3"));
    EXPECT_TRUE(fs::exists(folder() / "f1001.json"));
    EXPECT_TRUE(fs::exists(folder() / "new.pcm"));
    EXPECT_TRUE(fs::exists(folder() / "notes.txt"));
}

}  // namespace
}  // namespace zivo::speech
