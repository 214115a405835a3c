#include "backend/speech/speech_module.h"

#include "backend/shell/request_fields.h"
#include "backend/store/preferences.h"

namespace zivo::speech {
namespace {

using shell::BackendContext;
using shell::Reply;
using shell::RouteRequest;

void addRoutes(BackendContext& context, shell::RouteTable& routes) {
    BackendContext* ctx = &context;

    routes.addGet("/speech/settings", [ctx](const RouteRequest&) {
        return Reply::ofJson({{"allow_private_speech", store::allowPrivateSpeech(ctx->preferences().read())}});
    });

    routes.addPost("/speech/settings", [ctx](const RouteRequest& request) {
        const bool allow = shell::requireBoolean(request.body, "allow_private_speech",
                                                 "Choose whether private note text can use ElevenLabs.");
        ctx->preferences().update([allow](nlohmann::json& prefs) { prefs["allow_private_speech"] = allow; });
        return Reply::ofJson({{"allow_private_speech", allow}});
    });
}

}  // namespace

shell::BackendModule backendModule() {
    shell::BackendModule module;
    module.name = "speech";
    module.addRoutes = addRoutes;
    return module;
}

}  // namespace zivo::speech
