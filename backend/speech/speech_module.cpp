#include "backend/speech/speech_module.h"

#include "backend/server/request_fields.h"
#include "backend/store/preferences.h"

namespace zivo::speech {
namespace {

using server::BackendContext;
using server::Reply;
using server::RouteRequest;

void addRoutes(BackendContext& context, server::RouteTable& routes) {
    BackendContext* ctx = &context;

    routes.addGet("/speech/settings", [ctx](const RouteRequest&) {
        return Reply::ofJson({{"allow_private_speech", store::allowPrivateSpeech(ctx->preferences().read())}});
    });

    routes.addPost("/speech/settings", [ctx](const RouteRequest& request) {
        const bool allow = server::requireBoolean(request.body, "allow_private_speech",
                                                  "Choose whether private note text can use ElevenLabs.");
        ctx->preferences().update([allow](nlohmann::json& prefs) { prefs["allow_private_speech"] = allow; });
        return Reply::ofJson({{"allow_private_speech", allow}});
    });
}

}  // namespace

server::BackendModule backendModule() {
    server::BackendModule module;
    module.name = "speech";
    module.addRoutes = addRoutes;
    return module;
}

}  // namespace zivo::speech
