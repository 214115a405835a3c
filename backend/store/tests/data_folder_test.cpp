/*
 * Checks which folder is chosen for the data, and that the folder, the database and its journal
 * files end up closed to other users. The choice is tested as a plain table of inputs and expected
 * paths. The rest loosens modes on real files, calls createDataFolder, Database::open or
 * tightenToOwnerOnly, and reads the modes back with stat.
 */
#include "backend/store/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "backend/store/database.h"
#include "backend/store/owner_only_mode.h"

#include "testing/backend/backend_process.h"

namespace zivo::store {
namespace {

TEST(DataFolder, Resolution) {
    struct Case {
        const char* name;
        DataFolderInputs inputs;
        std::filesystem::path expected;
    };
    // The order shown is: the override, then the program folder in development, or the XDG data
    // home and at last the home folder when packaged. An empty value counts as unset, and a
    // relative XDG path such as "rel" is passed over for /home/u/.local/share/Zivo.
    const Case cases[] = {
        {"env wins", {"/custom", "/xdg", "/home/u", true, "/opt/zivo"}, "/custom"},
        {"env wins in development", {"/custom", std::nullopt, "/home/u", false, "/build"}, "/custom"},
        {"empty env is unset", {"", std::nullopt, "/home/u", false, "/build"}, "/build"},
        {"development: program folder", {std::nullopt, "/xdg", "/home/u", false, "/build"}, "/build"},
        {"packaged: XDG data home", {std::nullopt, "/xdg", "/home/u", true, "/opt"}, "/xdg/Zivo"},
        {"packaged: default", {std::nullopt, std::nullopt, "/home/u", true, "/opt"}, "/home/u/.local/share/Zivo"},
        {"packaged: empty XDG", {std::nullopt, "", "/home/u", true, "/opt"}, "/home/u/.local/share/Zivo"},
        {"packaged: relative XDG ignored", {std::nullopt, "rel", "/home/u", true, "/opt"}, "/home/u/.local/share/Zivo"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveDataFolder(c.inputs), c.expected) << c.name;
}

TEST(DataFolder, CreatedOwnerOnlyWithParents) {
    const auto root = testing::makeTemporaryFolder("zivo-folder");
    const auto folder = root / "a" / "b" / "Zivo";
    createDataFolder(folder);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file type, which st_mode holds as well.
    EXPECT_EQ(info.st_mode & 0777, 0700);
    EXPECT_NO_THROW(createDataFolder(folder));  // already there
    std::filesystem::remove_all(root);
}

TEST(DataFolder, AnExistingLooseFolderIsTightened) {
    const auto root = testing::makeTemporaryFolder("zivo-folder");
    const auto folder = root / "Zivo";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // The umask can take bits from mkdir's mode but not from chmod's, so this gives exactly 0755.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    createDataFolder(folder);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700);
    std::filesystem::remove_all(root);
}

// Keeps the sticky and set-id bits too (07777), which the sticky folder case needs. A path that
// cannot be looked at gives 0, which equals no mode expected here.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Journal files an earlier run left open to others are closed when the
// database opens again, as the database file itself is.
TEST(DataFolder, LooseJournalFilesLeftByAnEarlierRunAreTightened) {
    const auto root = testing::makeTemporaryFolder("zivo-folder");
    const auto file = root / "zivo.db";
    Database::open(file);
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path journal = file.string() + suffix;
        // Opening for output creates the journal if the closed connection left none, so there is a
        // file to loosen.
        std::ofstream(journal).flush();
        ASSERT_EQ(::chmod(journal.c_str(), 0644), 0);
    }
    Database::open(file);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path journal = file.string() + suffix;
        // Closing the last connection may remove the journals, so only those still there are
        // looked at.
        if (std::filesystem::exists(journal)) {
            EXPECT_EQ(modeOf(journal), 0600u) << suffix;
        }
    }
    std::filesystem::remove_all(root);
}

TEST(OwnerOnlyMode, OthersLoseTheirBitsTheOwnerKeepsTheirs) {
    const auto root = testing::makeTemporaryFolder("zivo-folder");
    struct Case {
        const char* name;
        bool folder;
        mode_t before;
        mode_t after;
    };
    // Only the bits of group and others go: 0644 becomes 0600, and 0444 becomes 0400 without the
    // owner gaining write. A sticky folder open to all, 01777, is left as it is.
    const Case cases[] = {
        {"loose file", false, 0644, 0600},     {"owner read-only file", false, 0444, 0400},
        {"tight file", false, 0600, 0600},     {"loose folder", true, 0755, 0700},
        {"sticky folder", true, 01777, 01777},
    };
    for (const auto& c : cases) {
        const auto path = root / c.name;
        if (c.folder) {
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        } else {
            std::ofstream(path).flush();
        }
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        tightenToOwnerOnly(path);
        EXPECT_EQ(modeOf(path), c.after) << c.name;
    }
    // A path that does not exist is no error.
    EXPECT_NO_THROW(tightenToOwnerOnly(root / "missing"));
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace zivo::store
