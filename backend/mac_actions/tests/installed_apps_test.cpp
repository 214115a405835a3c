/*
 * Follows app names from folders on disk to the answer for a spoken name. A scanner builds a map
 * from lower-case name to shown name, a cache keeps that map for a minute, and the parser and
 * resolveApp work from the apps it holds. Tests either plug in their own scanner or build a
 * temporary home and point the environment at it. The scanner and the environment belong to the
 * whole process, so each test that changes them must put them back.
 */
#include "backend/mac_actions/installed_apps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

#include "backend/mac_actions/app_resolution.h"
#include "backend/mac_actions/command_parser.h"

namespace zivo::mac_actions {
namespace {
namespace fs = std::filesystem;

class CountingScanner : public AppScanner {
public:
    AppMap scan() const override {
        ++scans;
        return {{"slack", "Slack"}};
    }
    // scan() is const, so the counter has to be mutable to be raised there.
    mutable std::atomic<int> scans{0};
};

// The keys run zoom, Alpha, beta, so the expected order can only come from sorting the shown
// names, not from the order of the map.
TEST(InstalledAppNames, SortedIgnoringCase) {
    struct Scanner : AppScanner {
        AppMap scan() const override { return {{"1", "zoom"}, {"2", "Alpha"}, {"3", "beta"}}; }
    };
    setAppScanner(std::make_shared<Scanner>());
    EXPECT_EQ(installedAppNames(), (std::vector<std::string>{"Alpha", "beta", "zoom"}));
    setAppScanner(nullptr);
}

// The cache reads the time through a lambda that holds now by reference, so adding to now moves
// its clock without any waiting. The first call scans, 59 seconds later the map is reused, and at
// 60 seconds it is read again.
TEST(InstalledAppCache, ReadsAtMostOnceAMinute) {
    auto scanner = std::make_shared<CountingScanner>();
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    InstalledAppCache cache(scanner, [&] { return now; });
    EXPECT_EQ(cache.apps().at("slack"), "Slack");
    now += std::chrono::seconds(59);
    cache.apps();
    EXPECT_EQ(scanner->scans, 1);
    // 59 + 1 makes exactly 60 seconds, so a map that is a full minute old already counts as out of
    // date.
    now += std::chrono::seconds(1);
    cache.apps();
    EXPECT_EQ(scanner->scans, 2);
    // The clock stands still here, so the third scan can only come from the reset.
    cache.reset();
    cache.apps();
    EXPECT_EQ(scanner->scans, 3);
}

// A home folder and XDG data folders made for the test, pointed at through
// HOME, XDG_DATA_HOME and XDG_DATA_DIRS; the old values come back after.
class FixtureHome : public ::testing::Test {
protected:
    // The order matters: the old values are saved before setenv overwrites them, and the scanner
    // is reset last, once the variables point at the fixture.
    void SetUp() override {
        // mkdtemp writes the real name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/zivo-apps-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            const char* value = std::getenv(name);
            // The text is copied because a later setenv may invalidate the pointer from getenv. An
            // unset variable is kept as nullopt, so TearDown can unset it again instead of leaving
            // it empty.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        fs::create_directories(home() / "Applications" / "Notion.app");
        // An app one level down. The scan of the folder above doesn't list it, so subfolders have
        // to be given as folders of their own.
        fs::create_directories(home() / "Applications" / "Utilities" / "Nested.app");
        write(home() / "Applications" / "notes.txt", "not an app");
        write(dataHome() / "applications" / "slack.desktop", "[Desktop Entry]\nType=Application\nName=Slack\n");
        write(dataHome() / "applications" / "gimp.desktop",
              "[Desktop Entry]\nType=Application\nName=GIMP\nHidden=true\n");
        write(systemData() / "applications" / "slack.desktop", "[Desktop Entry]\nType=Application\nName=Old Slack\n");
        write(systemData() / "applications" / "gimp.desktop", "[Desktop Entry]\nType=Application\nName=GIMP\n");
        write(systemData() / "applications" / "zoom.desktop", "[Desktop Entry]\nType=Application\nName=Zoom\n");
        write(systemData() / "applications" / "daemon.desktop",
              "[Desktop Entry]\nType=Application\nName=Daemon\nNoDisplay=true\n");
        setenv("HOME", home().c_str(), 1);
        setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
        // Three kinds of entry: an existing folder, a relative path, which is dropped, and an
        // absolute path that doesn't exist, which stays in the list.
        const std::string dirs = systemData().string() + ":relative/ignored:" + (root_ / "missing").string();
        setenv("XDG_DATA_DIRS", dirs.c_str(), 1);
        setAppScanner(nullptr);
    }

    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        setAppScanner(nullptr);
        std::error_code ignored;
        // With an error code, a failed removal is reported there instead of thrown out of
        // TearDown.
        fs::remove_all(root_, ignored);
    }

    fs::path home() const { return root_ / "home"; }
    fs::path dataHome() const { return root_ / "home" / "data"; }
    fs::path systemData() const { return root_ / "share"; }

    static void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The order is checked too. The user's data folder comes before the system ones, which is what
// lets its entries win in a scan.
TEST_F(FixtureHome, FoldersComeFromTheEnvironment) {
    const FolderAppScanner scanner = FolderAppScanner::fromEnvironment();
    EXPECT_EQ(scanner.appFolders(),
              (std::vector<fs::path>{"/Applications", "/Applications/Utilities", "/System/Applications",
                                     "/System/Applications/Utilities", home() / "Applications"}));
    EXPECT_EQ(scanner.dataFolders(), (std::vector<fs::path>{dataHome(), systemData(), root_ / "missing"}));
}

TEST_F(FixtureHome, ScanFindsAppBundlesAndShownDesktopEntries) {
    const FolderAppScanner env = FolderAppScanner::fromEnvironment();
    // Only the fixture's app folder, so that the machine's own folders can't
    // change the answer.
    const FolderAppScanner scanner({home() / "Applications", root_ / "unreadable"}, env.dataFolders());
    // The user's slack.desktop replaces the system one; the user's hidden
    // gimp.desktop removes the system GIMP.
    EXPECT_EQ(scanner.scan(), (AppMap{{"notion", "Notion"}, {"slack", "Slack"}, {"zoom", "Zoom"}}));
}

// "open" and "switch to" keep the misheard name, and resolveApp then finds the closest installed
// app. "Go to" is different: parse() itself already puts "Slack" in the action.
TEST_F(FixtureHome, SpokenNamesResolveAgainstTheInstalledApps) {
    const auto open = parse("open lotion");
    ASSERT_TRUE(open && open->macAction);
    ASSERT_EQ(open->macAction->appName, "lotion");
    EXPECT_EQ(resolveApp(*open->macAction->appName), (AppRef{{}, "Notion"}));

    const auto switchTo = parse("switch to slak");
    ASSERT_TRUE(switchTo && switchTo->macAction);
    ASSERT_EQ(switchTo->macAction->appName, "slak");
    EXPECT_EQ(resolveApp(*switchTo->macAction->appName), (AppRef{{}, "Slack"}));

    EXPECT_EQ(
        parse("go to slak")->toJson(),
        nlohmann::json::parse(R"({"reply":"Switching apps…","mac_action":{"kind":"open_app","app_name":"Slack"}})"));
}

TEST_F(FixtureHome, NewAppsShowAfterTheCacheIsReset) {
    // This call also fills the cache, which is why the folder made next goes unseen until the
    // reset.
    EXPECT_FALSE(installedApps().contains("figma"));
    fs::create_directories(home() / "Applications" / "Figma.app");
    EXPECT_FALSE(installedApps().contains("figma"));  // still the kept map
    resetInstalledAppsCache();
    EXPECT_EQ(installedApps().at("figma"), "Figma");
}

}  // namespace
}  // namespace zivo::mac_actions
