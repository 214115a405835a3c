/*
 * Connects the skills store to the backend: its table, its tools for the model and its web paths.
 * Each path opens a database connection for the request, makes its change and answers with a fresh
 * summary, so the client can redraw from one reply. Custom skills keep their switch in the
 * database and built-in ones in the preferences; toggle tells them apart by the JSON type of the
 * id. Bad input leaves a handler as an exception, before the summary is built.
 */
#include "backend/skills/skills_module.h"

#include "backend/shell/failures.h"
#include "backend/shell/request_fields.h"
#include "backend/skills/custom_skills.h"
#include "backend/skills/disabled_skills.h"
#include "backend/skills/skills_tools.h"
#include "backend/skills/step_check.h"
#include "backend/store/preferences.h"

namespace zivo::skills {
namespace {

using shell::BackendContext;
using shell::Reply;
using shell::RouteRequest;

// Reads the preferences at reply time, so a switch stored just before already shows.
Reply summaryReply(BackendContext& context, store::Database& db) {
    return Reply::ofJson(summary(db, disabledSkills(context.preferences().read())));
}

// A number names a custom skill and a string a built-in one. The enabled value is checked first,
// so a bad one changes nothing.
Reply toggle(BackendContext& context, const nlohmann::json& body) {
    const bool enabled = shell::requireBoolean(body, "enabled", "Choose on or off.");
    const nlohmann::json& id = shell::memberOrNull(body, "id");

    if (id.is_number()) {
        const auto customId = shell::integerValue(id);
        if (!customId) throw shell::InvalidRequest("skill id must be an integer");
        // A custom id that does not exist changes nothing and is not reported.
        store::Database db = context.connect();
        setEnabled(db, *customId, enabled);
        return summaryReply(context, db);
    }
    // A missing id, or one of another type, becomes the empty string and goes through the same
    // checks as a name.
    const std::string builtin = id.is_string() ? id.get<std::string>() : "";
    if (builtin == "ai") {
        context.preferences().update([&](nlohmann::json& prefs) { prefs["ai_enabled"] = enabled; });
    } else if (builtinSkill(builtin) && !LOCKED.contains(builtin)) {
        context.preferences().update([&](nlohmann::json& prefs) {
            // The list is rebuilt from the record being updated, not from an earlier read. Because
            // disabledSkills filters it, unknown and locked ids also drop out of the stored list
            // here.
            OffSet stored = disabledSkills(prefs);
            stored.erase("ai");  // kept by ai_enabled, never in the list
            if (enabled)
                stored.erase(builtin);
            else
                stored.insert(builtin);
            prefs["disabled_skills"] = std::vector<std::string>(stored.begin(), stored.end());
        });
    } else {
        throw shell::Refusal::unacceptable("That skill can’t be turned off.");
    }
    store::Database db = context.connect();
    return summaryReply(context, db);
}

void addRoutes(BackendContext& context, shell::RouteTable& routes) {
    // The handlers keep this pointer, so the context must outlive the route table.
    BackendContext* ctx = &context;
    addSkillsTools(context.serverTools());

    routes.addGet("/skills", [ctx](const RouteRequest&) {
        store::Database db = ctx->connect();
        return summaryReply(*ctx, db);
    });

    routes.addPost("/skills/save", [ctx](const RouteRequest& request) {
        store::Database db = ctx->connect();
        // stepCheck is asked on each request, so a check installed after the routes were added is
        // still used.
        save(db, request.body, stepCheck());
        return summaryReply(*ctx, db);
    });

    routes.addPost("/skills/delete", [ctx](const RouteRequest& request) {
        const auto id = shell::integerValue(shell::memberOrNull(request.body, "id"));
        if (!id) throw shell::InvalidRequest("skill id must be an integer");
        store::Database db = ctx->connect();
        // An id that matches no skill is no error; the reply is then the unchanged summary.
        deleteSkill(db, *id);
        return summaryReply(*ctx, db);
    });

    routes.addPost("/skills/toggle", [ctx](const RouteRequest& request) { return toggle(*ctx, request.body); });
}

}  // namespace

// Only fills in the record. The table and the routes come into being when the holder of the module
// calls these functions.
shell::BackendModule backendModule() {
    shell::BackendModule module;
    module.name = "skills";
    module.addTables = [](store::SchemaRegistry& schema) { schema.add("skills", createSkillsTable); };
    module.addRoutes = addRoutes;
    return module;
}

}  // namespace zivo::skills
