/*
 * Connects speech to the backend: it registers the settings paths, builds the speech service from
 * the backend context, gives it to the speech routes and publishes it for the rest of the program.
 * The published pointer is guarded by runningLock and stays null until addRoutes has run.
 */
#include "backend/speech/speech_module.h"

#include <mutex>

#include "backend/shell/request_fields.h"
#include "backend/speech/speech_routes.h"
#include "backend/speech/voice_client.h"
#include "backend/store/preferences.h"

namespace zivo::speech {
namespace {

using shell::BackendContext;
using shell::Reply;
using shell::RouteRequest;

std::mutex runningLock;
// Does no locking itself; callers hold runningLock for as long as they use the reference.
std::shared_ptr<SpeechService>& running() {
    static std::shared_ptr<SpeechService> service;
    return service;
}

void addRoutes(BackendContext& context, shell::RouteTable& routes) {
    // The handlers and service options keep this pointer after the function returns, so the
    // context must outlive them.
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

    // The key and the AI switch are passed as functions, so they can be looked up when needed
    // instead of being fixed at start.
    auto service = std::make_shared<SpeechService>(SpeechService::Options{
        .address = upstream::serviceAddress(kServiceBase, kServiceSwitch),
        .key = [ctx] { return ctx->secret("ELEVENLABS_API_KEY"); },
        .cacheFolder = ctx->dataDir() / "audio",
        .aiEnabled = [ctx] { return store::aiEnabled(ctx->preferences().read()); },
    });
    // The routes get a copy of the pointer before it is moved away below; the other order would
    // hand them null.
    addSpeechRoutes(context, service, routes);
    std::lock_guard lock(runningLock);
    running() = std::move(service);
}

}  // namespace

shell::BackendModule backendModule() {
    shell::BackendModule module;
    module.name = "speech";
    module.addRoutes = addRoutes;
    return module;
}

std::shared_ptr<SpeechService> runningSpeechService() {
    std::lock_guard lock(runningLock);
    return running();
}

}  // namespace zivo::speech
