#include "backend/mac_actions/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "backend/mac_actions/command_parser.h"

namespace zivo::mac_actions {
namespace {
namespace fs = std::filesystem;

const UserFolder& folder(std::string_view word) {
    for (const UserFolder& f : USER_FOLDERS)
        if (f.word == word) return f;
    throw std::invalid_argument(std::string(word));
}

TEST(UserFolders, WhereEachIsWithAndWithoutTheUsersOwnFile) {
    const fs::path home = "/home/ann";
    const std::string custom =
        "# written by xdg-user-dirs-update\n"
        "XDG_VIDEOS_DIR=\"$HOME/Films\"\n"
        "XDG_DOWNLOAD_DIR=\"/data/incoming\"\n"
        "XDG_PUBLICSHARE_DIR=\"$HOME\"\n"
        "XDG_TEMPLATES_DIR=\"$HOME/\"\n"
        "XDG_MUSIC_DIR=\"relative/ignored\"\n"
        "XDG_DESKTOPX_DIR=\"$HOME/NotTheDesktop\"\n";
    const struct {
        std::string_view word;
        std::string usual;
        std::string withFile;
    } cases[] = {
        {"desktop", "/home/ann/Desktop", "/home/ann/Desktop"},
        {"documents", "/home/ann/Documents", "/home/ann/Documents"},
        {"downloads", "/home/ann/Downloads", "/data/incoming"},
        {"music", "/home/ann/Music", "/home/ann/Music"},
        {"pictures", "/home/ann/Pictures", "/home/ann/Pictures"},
        {"movies", "/home/ann/Videos", "/home/ann/Films"},
        {"templates", "/home/ann/Templates", "/home/ann"},
        {"public", "/home/ann/Public", "/home/ann"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(userFolderPath(folder(c.word), "", home), fs::path(c.usual)) << c.word;
        EXPECT_EQ(userFolderPath(folder(c.word), custom, home), fs::path(c.withFile)) << c.word;
    }
}

// A home of the test's own through HOME and XDG_CONFIG_HOME, the old values
// back after.
class UserFoldersHome : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zivo-folders-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("HOME", (root_ / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    void make(const std::string& inHome) { fs::create_directories(root_ / "home" / inHome); }

    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(UserFoldersHome, HelpNamesOnlyTheFoldersThereByTheDesktopsNames) {
    using Found = std::vector<ExistingUserFolder>;
    EXPECT_TRUE(existingUserFolders().empty());
    for (const char* name : {"Desktop", "Downloads", "Videos", "Templates", "Applications", "Movies"}) make(name);
    EXPECT_EQ(
        existingUserFolders(),
        (Found{{"desktop", "Desktop"}, {"downloads", "Downloads"}, {"videos", "Videos"}, {"templates", "Templates"}}));

    // The desktop's own names for them, and two it marks as absent by setting
    // them to the home folder, with and without the slash.
    make("Filme");
    make("Schreibtisch");
    fs::create_directories(root_ / "config");
    std::ofstream(root_ / "config" / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n"
                                                          "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch/\"\n"
                                                          "XDG_TEMPLATES_DIR=\"$HOME/\"\n"
                                                          "XDG_DOWNLOAD_DIR=\"$HOME\"\n";
    fs::remove(root_ / "home" / "Videos");
    EXPECT_EQ(existingUserFolders(), (Found{{"desktop", "Schreibtisch"}, {"videos", "Filme"}}));
}

TEST(UserFolders, SpokenByTheirNamesAndTheOlderWords) {
    const struct {
        const char* text;
        const char* folder;  // nullptr: not a folder
    } cases[] = {
        {"open my videos folder", "movies"},
        {"open videos", "movies"},
        {"open movies", "movies"},
        {"show the Movies folder", "movies"},
        {"open templates folder", "templates"},
        {"open my public folder", "public"},
        {"open desktop", "desktop"},
        {"open pictures folder", "pictures"},
        {"open the documents", "documents"},
        {"open downloads", "downloads"},
        {"open music folder", "music"},
        {"open films folder", nullptr},
    };
    for (const auto& c : cases) {
        const auto result = parse(c.text, std::nullopt);
        const bool isFolder = result && result->macAction && result->macAction->kind == MacActionKind::OpenFolder;
        if (!c.folder) {
            EXPECT_FALSE(isFolder) << c.text;
            continue;
        }
        ASSERT_TRUE(isFolder) << c.text;
        EXPECT_EQ(result->macAction->folder, c.folder) << c.text;
    }
}

}  // namespace
}  // namespace zivo::mac_actions
