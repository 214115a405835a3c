/*
 * Adds the shell's own routes to the table. The handlers keep no state: each asks the context for
 * the current preferences, secrets or data when a request arrives. Those that need the database
 * open a connection for that request. The two POST routes check the body first, then store the
 * switch, and answer with the new setting.
 */
#include "backend/server/server_routes.h"

#include <unistd.h>

#include "backend/server/failures.h"
#include "backend/server/request_fields.h"
#include "backend/server/version.h"

namespace zivo::server {
namespace {

nlohmann::json versionAnswer(const BackendContext& context) {
    std::error_code error;
    // On failure this returns an empty path rather than throwing, and "executable" is answered as
    // "".
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return {
        {"version", kVersion},
        {"build", buildId()},
        {"full", fullVersion()},
        {"frozen", isPackagedBuild()},
        {"executable", executable.string()},
        {"pid", static_cast<long long>(::getpid())},
        {"data_dir", context.dataDir().string()},
        // Only whether each key is set; a key itself is never answered.
        {"keys",
         {{"openai", context.secret("OPENAI_API_KEY").has_value()},
          {"elevenlabs", context.secret("ELEVENLABS_API_KEY").has_value()}}},
    };
}

}  // namespace

void addServerRoutes(BackendContext& context, RouteTable& routes) {
    // The handlers copy this pointer, not the context, which cannot be copied. The context must
    // therefore outlive the route table.
    BackendContext* ctx = &context;

    routes.addGet("/version", [ctx](const RouteRequest&) { return Reply::ofJson(versionAnswer(*ctx)); });

    routes.addGet("/state", [ctx](const RouteRequest&) {
        store::Database db = ctx->connect();
        return Reply::ofJson(ctx->snapshot().of(db));
    });

    routes.addGet("/speech/settings", [ctx](const RouteRequest&) {
        return Reply::ofJson({{"allow_private_speech", store::allowPrivateSpeech(ctx->preferences().read())}});
    });

    routes.addPost("/speech/settings", [ctx](const RouteRequest& request) {
        // Runs before the update, so a refused value such as "yes" leaves the stored preference as
        // it was.
        const bool allow = requireBoolean(request.body, "allow_private_speech",
                                          "Choose whether private note text can use ElevenLabs.");
        // Sets one key in the object just read from the file; the other preferences are written
        // back unchanged.
        ctx->preferences().update([allow](nlohmann::json& prefs) { prefs["allow_private_speech"] = allow; });
        return Reply::ofJson({{"allow_private_speech", allow}});
    });

    routes.addGet("/assistant/status", [ctx](const RouteRequest&) {
        store::Database db = ctx->connect();
        return Reply::ofJson(ctx->assistantStatus(db));
    });

    routes.addPost("/assistant/settings", [ctx](const RouteRequest& request) {
        const bool on = requireBoolean(request.body, "ai_enabled", "Choose whether AI helpers are on.");
        ctx->preferences().update([on](nlohmann::json& prefs) { prefs["ai_enabled"] = on; });
        store::Database db = ctx->connect();
        // Built after the update, so the answer already reflects the new switch and the page needs
        // no second request.
        return Reply::ofJson(ctx->assistantStatus(db));
    });
}

}  // namespace zivo::server
