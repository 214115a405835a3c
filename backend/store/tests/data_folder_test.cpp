#include "backend/store/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/backend/backend_process.h"

namespace zivo::store {
namespace {

TEST(DataFolder, Resolution) {
    struct Case {
        const char* name;
        DataFolderInputs inputs;
        std::filesystem::path expected;
    };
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
    EXPECT_EQ(info.st_mode & 0777, 0700);
    EXPECT_NO_THROW(createDataFolder(folder));  // already there
    std::filesystem::remove_all(root);
}

TEST(DataFolder, AnExistingLooseFolderIsTightened) {
    const auto root = testing::makeTemporaryFolder("zivo-folder");
    const auto folder = root / "Zivo";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    createDataFolder(folder);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace zivo::store
