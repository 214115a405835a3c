#include "backend/mac_actions/mac_action.h"

#include <gtest/gtest.h>

#include <set>

namespace zivo::mac_actions {
namespace {

TEST(MacAction, NineteenKindsWithDistinctNames) {
    std::set<std::string> names;
    for (int i = 0; i < static_cast<int>(kMacActionKindCount); ++i) {
        const auto kind = static_cast<MacActionKind>(i);
        const std::string name(kindName(kind));
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(kindFromName(name), kind) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 19u);
    EXPECT_EQ(kindName(MacActionKind::OpenApp), "open_app");
    EXPECT_EQ(kindName(MacActionKind::Focus), "focus");
    EXPECT_FALSE(kindFromName("delete_everything"));
}

TEST(MacAction, JsonRoundTrip) {
    MacAction search;
    search.kind = MacActionKind::WebSearch;
    search.query = "otters";
    search.inCurrentTab = true;
    search.appName = "Safari";
    const nlohmann::json json = search.toJson();
    EXPECT_EQ(json, nlohmann::json::parse(
                        R"({"kind":"web_search","query":"otters","in_current_tab":true,"app_name":"Safari"})"));
    EXPECT_EQ(MacAction::fromJson(json), search);

    MacAction volume;
    volume.kind = MacActionKind::Volume;
    volume.action = "set";
    volume.level = 40;
    EXPECT_EQ(MacAction::fromJson(volume.toJson()), volume);
}

// Every member travels under its own name, so a member missing from the
// table or named wrongly shows here.
TEST(MacAction, EveryMemberHasItsJsonName) {
    MacAction full;
    full.kind = MacActionKind::OpenUrl;
    full.app = "safari";
    full.appName = "Safari";
    full.folder = "~/Documents";
    full.text = "hello";
    full.key = "command shift z";
    full.name = "Morning";
    full.query = "otters";
    full.url = "https://example.com";
    full.inCurrentTab = false;
    full.action = "set";
    full.level = 40;
    full.direction = "up";
    full.on = true;
    const nlohmann::json expected = {{"kind", "open_url"},      {"app", "safari"},   {"app_name", "Safari"},
                                     {"folder", "~/Documents"}, {"text", "hello"},   {"key", "command shift z"},
                                     {"name", "Morning"},       {"query", "otters"}, {"url", "https://example.com"},
                                     {"in_current_tab", false}, {"action", "set"},   {"level", 40},
                                     {"direction", "up"},       {"on", true}};
    EXPECT_EQ(full.toJson(), expected);
    EXPECT_EQ(MacAction::fromJson(expected), full);
}

TEST(MacAction, FromJsonRefusesWhatIsNoRecord) {
    EXPECT_FALSE(MacAction::fromJson(nlohmann::json::array()));
    EXPECT_FALSE(MacAction::fromJson(nlohmann::json{{"app", "photos"}}));
    EXPECT_FALSE(MacAction::fromJson(nlohmann::json{{"kind", 3}}));
    EXPECT_FALSE(MacAction::fromJson(nlohmann::json{{"kind", "reboot"}}));
    // Members of the wrong type are left out, not trusted.
    const auto open = MacAction::fromJson(nlohmann::json{{"kind", "open_app"}, {"app_name", 7}});
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->appName);
}

}  // namespace
}  // namespace zivo::mac_actions
