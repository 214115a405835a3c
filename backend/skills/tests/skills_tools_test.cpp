/*
 * Calls the skill and device tools by name, from one ServerTools, against a temporary database and
 * compares the exact texts they return or throw. The test depends on its order: the list starts
 * empty, then a skill is created, listed and refused a second time.
 */
#include "backend/skills/skills_tools.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/devices/devices_tools.h"
#include "backend/shell/tool_arguments.h"
#include "backend/skills/custom_skills.h"
#include "backend/skills/tests/temp_store.h"

namespace zivo::skills {
namespace {

using nlohmann::json;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Skills and the demo devices their steps switch, as the model calls them.
class SkillsAndDevicesTools : public ::testing::Test {
protected:
    SkillsAndDevicesTools() {
        addSkillsTools(tools_);
        devices::addDevicesTools(tools_);
    }

    // Packs the fixture's current state into each call, so a change to disabled_ shows in the next
    // run. The name must be a registered one, since the result of find is dereferenced directly.
    std::string run(const char* tool, const json& args) {
        shell::ToolCall call{db_, args, disabled_, readsPrivateData_};
        return tools_.find(tool)->run(call);
    }

    // Declared before db_, which connects through it: members are initialised in this order.
    testing::TempStore store_{createSkillsTable};
    store::Database db_ = store_.connect();
    shell::ServerTools tools_;
    std::set<std::string> disabled_;
    bool readsPrivateData_ = false;
};

TEST_F(SkillsAndDevicesTools, DemoDevicesAndSkills) {
    EXPECT_EQ(run("devices_set", {{"name", "the desk LAMP"}, {"on", true}}), "Desk lamp is now on (demo device).");
    // ThrowsMessage needs something to call, so the run is wrapped in a lambda.
    EXPECT_THAT(
        [&] {
            run("devices_set", {{"name", "garage"}, {"on", true}});
        },
        ThrowsMessage<shell::ToolError>(
            StrEq("Unknown demo device. Available: Desk lamp, Living room lights, Bedroom speaker.")));
    EXPECT_EQ(run("skills_list", json::object()), "No custom skills yet.");
    EXPECT_EQ(
        run("skills_create", {{"name", "Focus"}, {"phrases", {"focus time"}}, {"steps", {"turn on the desk lamp"}}}),
        "Created the Focus skill. The user can start it by saying run Focus.");
    disabled_ = {"web"};
    EXPECT_EQ(run("skills_list", json::object()),
              "Focus (on): say focus time; steps: turn on the desk lamp\nBuilt-in skills off: Web & browser");
    // The phrases differ and the step was accepted before, so the name alone causes the refusal.
    EXPECT_THAT(
        [&] {
            run("skills_create", {{"name", "Focus"}, {"phrases", {"x"}}, {"steps", {"turn on the desk lamp"}}});
        },
        ThrowsMessage<shell::ToolError>(StrEq("You already have a skill with that name.")));
}

}  // namespace
}  // namespace zivo::skills
