/*
 * Checks the built-in skill table and the helpers around it: spoken names, the switched-off set,
 * the skill behind each tool or kind, the switched-off reply and the limits on text lists. Most
 * tests run a table of inputs and print the failing input. No database is needed, since
 * preferences are passed in as JSON.
 */
#include "backend/skills/builtin_skills.h"
#include "backend/skills/disabled_skills.h"
#include "backend/skills/skill_commands.h"
#include "backend/skills/text_list.h"

#include "backend/shell/failures.h"

#include <gtest/gtest.h>

namespace zivo::skills {
namespace {

using nlohmann::json;

// Words must equal a known name in full. "web" and "web and browser" are names, but "web browser"
// and "the web" are not, so callers have to remove an article first, as parseSwitch does.
TEST(BuiltinSkills, NamesSpokenWordsAsAWhole) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"web", "web"},
        {"web and browser", "web"},
        {"google", "web"},
        {"e-mails", "mail"},
        {"to-dos", "tasks"},
        {"tasks and reminders", "tasks"},
        {"system", "mac"},
        {"smart helpers", "ai"},
        {"openai", "ai"},
        {"zivo settings", "settings"},
        {"demo devices", "devices"},
        {"apple shortcuts", "shortcuts"},
        {"computer manager", "mac"},
        {"workflows", "shortcuts"},
        {"web browser", std::nullopt},
        {"the web", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [words, id] : cases) EXPECT_EQ(builtinNamed(words), id) << words;
}

// Only a JSON false switches the AI helpers off; 0 does not. From the mixed list, the locked
// "settings", the unknown "nonsense" and the number 3 drop out, while "ai" counts even when it
// stands in the list.
TEST(BuiltinSkills, SwitchedOffAreTheStoredSwitchableOnesAndTheAiSwitch) {
    const std::pair<const char*, OffSet> cases[] = {
        {"{}", {}},
        {R"({"ai_enabled": false})", {"ai"}},
        {R"({"ai_enabled": 0})", {}},
        {R"({"disabled_skills": ["mail", "settings", "nonsense", 3, "web", "ai"]})", {"ai", "mail", "web"}},
        {R"({"disabled_skills": "mail"})", {}},
    };
    for (const auto& [preferences, off] : cases)
        EXPECT_EQ(disabledSkills(json::parse(preferences)), off) << preferences;
}

// A tool's prefix does not settle its skill: the mac_ tools are spread over typing, shortcuts,
// apps and mac, and devices_set belongs to devices but devices_list to settings.
TEST(BuiltinSkills, GivesEachToolItsSkill) {
    const std::pair<const char*, const char*> cases[] = {
        {"mac_type_text", "typing"},   {"mac_press_keys", "typing"}, {"mac_run_shortcut", "shortcuts"},
        {"mac_info", "mac"},           {"mac_focus", "mac"},         {"devices_set", "devices"},
        {"mac_open_app", "apps"},      {"notes_search", "notes"},    {"tasks_add", "tasks"},
        {"mail_check", "mail"},        {"web_search", "web"},        {"devices_list", "settings"},
        {"memory_search", "settings"},
    };
    for (const auto& [tool, skill] : cases) EXPECT_EQ(toolSkill(tool), skill) << tool;
}

// Walks the table itself, so a kind added later is covered too. A kind under a locked skill could
// not be switched off by the user.
TEST(BuiltinSkills, EveryMacKindBelongsToASkillThatCanBeSwitchedOff) {
    for (const auto& [kind, skill] : KIND_SKILL) {
        ASSERT_NE(builtinSkill(skill), nullptr) << kind;
        EXPECT_FALSE(LOCKED.contains(skill)) << kind;
        EXPECT_EQ(kindSkill(kind), skill);
    }
    // An unknown kind gives an empty id, not an error.
    EXPECT_EQ(kindSkill("no_such_kind"), "");
}

// The id "web" must come out as the display name in both places, with an action that differs from
// the other skills replies.
TEST(BuiltinSkills, OffReplyNamesTheSkill) {
    EXPECT_EQ(offReply("web"), (json{{"reply",
                                      "The Web & browser skill is off. Say “turn on the Web & browser skill” "
                                      "to use it."},
                                     {"action", "skill_off"}}));
}

// The arguments after the list are the most items, the most characters per item and the label for
// the refusal.
TEST(TextList, TrimsItemsWithinTheLimits) {
    EXPECT_EQ(textList(json{" open Safari ", "open Mail"}, 10, 200, "Steps"),
              (std::vector<std::string>{"open Safari", "open Mail"}));
    // Limits count characters, not bytes.
    EXPECT_EQ(textList(json{"ééé"}, 1, 3, "Phrases"), (std::vector<std::string>{"ééé"}));
}

// With at most 2 items of 3 characters, the cases are no items, three items, a blank item, four
// characters, a number among the items, plain text, null and an object. Braces make json{"abcd"} a
// list of one, while json("open Safari") is bare text.
TEST(TextList, RefusesWithTheListSentence) {
    const json refused[] = {
        json::array(), json{"a", "b", "c"}, json{"  "},    json{"abcd"},
        json{"ok", 5}, json("open Safari"), json(nullptr), json{{"a", "b"}},
    };
    for (const auto& value : refused) {
        try {
            textList(value, 2, 3, "Steps");
            // Reached only if no refusal was thrown; the failure is recorded and the loop goes on
            // to the other values.
            ADD_FAILURE() << "accepted " << value;
        } catch (const shell::Refusal& error) {
            EXPECT_EQ(error.kind(), shell::RefusalKind::unacceptable);
            EXPECT_STREQ(error.what(), "Steps: use 1 to 2 items of 1 to 3 characters.");
        }
    }
}

}  // namespace
}  // namespace zivo::skills
