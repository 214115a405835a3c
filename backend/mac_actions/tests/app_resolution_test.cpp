#include "backend/mac_actions/app_resolution.h"

#include <gtest/gtest.h>

#include "backend/text/case_mapping.h"

namespace zivo::mac_actions {
namespace {

AppMap appsNamed(std::initializer_list<const char*> names) {
    AppMap apps;
    for (const char* name : names) apps[text::lower(name)] = name;
    return apps;
}

const AppMap& installed() {
    static const AppMap apps = appsNamed({"Slack", "Notion", "Google Chrome", "Visual Studio Code", "Microsoft Word",
                                          "Microsoft Excel", "Photo Booth", "Activity Monitor", "Preview", "Podcasts",
                                          "Keynote", "Keynota", "Photoshop", "Photoshoq"});
    return apps;
}

struct ResolveCase {
    const char* spoken;
    std::optional<AppRef> expected;
};

AppRef builtIn(const char* key) {
    return AppRef{key, {}};
}
AppRef named(const char* name) {
    return AppRef{{}, name};
}

TEST(ResolveApp, BuiltInsNicknamesAndExactNames) {
    const ResolveCase cases[] = {
        {"Photos", builtIn("photos")},
        {"photo app", builtIn("photos")},
        {"system preferences", builtIn("settings")},
        {"the browser", builtIn("safari")},
        {"internet", builtIn("safari")},  // nickname of a built-in
        {"my gallery", builtIn("photos")},
        {"TextEdit application", builtIn("textedit")},
        {"chrome", named("Google Chrome")},  // nickname of an installed app
        {"vs code", named("Visual Studio Code")},
        {"camera", named("Photo Booth")},
        {"task manager", named("Activity Monitor")},
        {"  the SLACK app ", named("Slack")},
        {"notion\u2019s", named("Notion")},  // possessive
        {"email", std::nullopt},             // nickname of an app not installed
        {"notes", builtIn("notes")},         // a built-in key, though no spoken name
        {"", std::nullopt},
        {"the app", std::nullopt},
    };
    for (const ResolveCase& c : cases) EXPECT_EQ(resolveApp(c.spoken, installed()), c.expected) << c.spoken;
}

TEST(ResolveApp, UniqueWordOrPrefix) {
    const ResolveCase cases[] = {
        {"visual", named("Visual Studio Code")},
        {"visual studio", named("Visual Studio Code")},
        {"code", named("Visual Studio Code")},
        {"booth", named("Photo Booth")},
        {"word", named("Microsoft Word")},
        // Two apps share the word and no name is similar enough.
        {"microsoft", std::nullopt},
    };
    for (const ResolveCase& c : cases) EXPECT_EQ(resolveApp(c.spoken, installed()), c.expected) << c.spoken;
}

TEST(ResolveApp, Similarity) {
    const ResolveCase cases[] = {
        {"lotion", named("Notion")},  // 0.83
        {"slak", named("Slack")},     // 0.89
        {"microsoft wood", named("Microsoft Word")},
        // The installed name is the first string of the ratio: 0.86 this way
        // round (0.71 the other way).
        {"prievew", named("Preview")},
        // 0.75 this way round (0.875 the other way): no match.
        {"podcstas", std::nullopt},
        // Equal ratios go to the name that sorts later.
        {"keynotx", named("Keynote")},
        {"photoshox", named("Photoshoq")},
        {"spreadsheet", std::nullopt},
    };
    for (const ResolveCase& c : cases) EXPECT_EQ(resolveApp(c.spoken, installed()), c.expected) << c.spoken;
}

TEST(ExactApp, NeverGuesses) {
    const ResolveCase cases[] = {
        {"TextEdit", builtIn("textedit")},  {"the slack app", named("Slack")},
        {"chrome", named("Google Chrome")}, {"slak", std::nullopt},
        {"visual", std::nullopt},           {"word", std::nullopt},
        {"notion's", std::nullopt},  // "'s" stays as spoken
    };
    for (const ResolveCase& c : cases) EXPECT_EQ(exactApp(c.spoken, installed()), c.expected) << c.spoken;
}

TEST(AppRef, JsonAndDisplayName) {
    EXPECT_EQ(builtIn("settings").toJson(), (nlohmann::json{{"app", "settings"}}));
    EXPECT_EQ(builtIn("settings").displayName(), "Settings");
    EXPECT_EQ(named("Slack").toJson(), (nlohmann::json{{"app_name", "Slack"}}));
    EXPECT_EQ(named("Slack").displayName(), "Slack");
    EXPECT_EQ(appDisplayName("unlisted"), "unlisted");
}

}  // namespace
}  // namespace zivo::mac_actions
