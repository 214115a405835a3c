/*
 * Lets the model list the user's skills and create a custom one. Both handlers work on the
 * database that comes with the tool call and return plain text for the model to read. Creation
 * goes through the same save and step check as the skills page, so both ways of making a skill
 * obey the same rules.
 */
#include "backend/skills/skills_tools.h"

#include "backend/shell/failures.h"
#include "backend/shell/tool_arguments.h"
#include "backend/shell/tool_schema.h"
#include "backend/skills/builtin_skills.h"
#include "backend/skills/custom_skills.h"
#include "backend/skills/step_check.h"
#include "backend/text/string_ops.h"

namespace zivo::skills {
namespace {

using nlohmann::json;
using shell::argument;

std::string skillsList(shell::ToolCall& call) {
    std::vector<std::string> lines;
    for (const auto& skill : custom(call.db)) {
        lines.push_back(skill.name + " (" + (skill.enabled ? "on" : "off") + "): say " +
                        text::join(skill.phrases, ", ") + "; steps: " + text::join(skill.steps, "; "));
    }
    // Keeps the answer from being empty, and the line about built-in skills can still follow it.
    if (lines.empty()) lines.push_back("No custom skills yet.");
    if (!call.disabled.empty()) {
        std::vector<std::string> names;
        // The call carries ids; the model gets the display names.
        for (const auto& id : call.disabled) names.push_back(skillName(id));
        lines.push_back("Built-in skills off: " + text::join(names, ", "));
    }
    return text::join(lines, "\n");
}

std::string skillsCreate(shell::ToolCall& call) {
    // There is no id in the request, so this adds a skill and cannot overwrite one.
    const json request{{"name", argument(call.args, "name")},
                       {"phrases", argument(call.args, "phrases")},
                       {"steps", argument(call.args, "steps")},
                       {"enabled", true}};
    try {
        save(call.db, request, stepCheck());
    } catch (const shell::Refusal& refusal) {
        // Passes the refusal's own sentence on as a tool error, so the model learns which rule was
        // broken. Other exceptions go through unchanged.
        throw shell::ToolError(refusal.what());
    }
    // save has accepted the request, so the name is known to be text. It is trimmed again because
    // save trims its stored copy, not this request.
    const std::string name = text::strip(request["name"].get<std::string>());
    return "Created the " + name + " skill. The user can start it by saying run " + name + ".";
}

}  // namespace

void addSkillsTools(shell::ServerTools& tools) {
    tools.add(
        shell::functionTool("skills_list",
                            "Settings helper. List the user’s custom skills and which built-in skills are off.", {}),
        skillsList);
    // The 1-10 in the description repeats the step limit that save enforces; change both together.
    tools.add(
        shell::functionTool(
            "skills_create",
            "Settings helper. Create a custom skill: a name, phrases that start it, and 1-10 steps that are "
            "ordinary Zivo commands such as \"open Firefox\" or \"set volume to 30\".",
            {{"name", shell::textSchema()}, {"phrases", shell::textListSchema()}, {"steps", shell::textListSchema()}}),
        skillsCreate);
}

}  // namespace zivo::skills
