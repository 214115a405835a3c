/*
 * Maps the speech HTTP paths to calls on one shared speech service. Handlers read their JSON
 * fields, build a checked SpeechRequest where the caller supplies text, and answer with MP3 bytes,
 * a PCM stream or JSON. Paths that take text from the caller run the private gate first, so text
 * refused there does not reach the service. Synthesis and cache failures become shell refusals in
 * mp3Reply and pcmReply.
 */
#include "backend/speech/speech_routes.h"

#include <chrono>

#include "backend/shell/failures.h"
#include "backend/shell/request_fields.h"
#include "backend/speech/live_budget.h"
#include "backend/speech/pcm_reply.h"
#include "backend/speech/speech_error.h"
#include "backend/store/preferences.h"
#include "backend/store/storage_error.h"
#include "backend/text/utf8.h"

namespace zivo::speech {
namespace {

using shell::Reply;
using shell::RouteRequest;
using Clock = std::chrono::steady_clock;

constexpr const char* kPrivateRefused = "Private speech sharing is disabled. Use the system voice.";

std::string textMember(const nlohmann::json& body, const char* key, const char* fallback) {
    // A missing key gives the fallback, but a value of another type is refused: {"voice": null}
    // throws here.
    if (!body.contains(key)) return fallback;
    const auto& value = body.at(key);
    if (!value.is_string()) throw shell::InvalidRequest(key);
    return value.get<std::string>();
}

void checkPrivateGate(const shell::BackendContext& context, const nlohmann::json& body) {
    const auto flag = shell::memberOrNull(body, "private");
    // The gate closes for the JSON boolean true. The preferences are read just in that case,
    // because && stops at the first false operand.
    if (flag.is_boolean() && flag.get<bool>() && !store::allowPrivateSpeech(context.preferences().read())) {
        throw shell::Refusal::notPermitted(kPrivateRefused);
    }
}

SpeechRequest requestOf(const std::string& voice, const nlohmann::json& body) {
    const auto request = speechRequest(voice, textMember(body, "text", ""));
    // An unknown voice, blank text and text over 600 characters end in the same invalid-request
    // answer, since speechRequest reports them alike.
    if (!request) throw shell::InvalidRequest("speech request");
    return request.value();
}

Reply mp3Reply(const std::function<std::string()>& make) {
    // `make` has to run inside the try, as it is the call that reaches the service and the cache.
    try {
        return Reply::ofBytes("audio/mpeg", make());
    } catch (const SpeechError& error) {
        throw shell::Refusal::serviceFailed(error.what());
    } catch (const store::StorageError&) {
        throw shell::Refusal::notSaved("Could not cache greeting audio");
    }
}

}  // namespace

void addSpeechRoutes(const shell::BackendContext& context, std::shared_ptr<SpeechService> service,
                     shell::RouteTable& routes) {
    // Handlers run after this function returns: the context behind the pointer must outlive the
    // routes, while the captured shared pointer keeps the service alive.
    const shell::BackendContext* ctx = &context;

    routes.addGet("/speech/buddy/voices", [](const RouteRequest&) { return Reply::ofJson(buddyVoicesAnswer()); });

    routes.addPost("/speech/reply", [ctx, service](const RouteRequest& r) {
        checkPrivateGate(*ctx, r.body);
        const SpeechRequest request = requestOf(textMember(r.body, "voice", "female"), r.body);
        return mp3Reply([&] { return service->speechAudio(request); });
    });

    routes.addPost("/speech/buddy", [ctx, service](const RouteRequest& r) {
        checkPrivateGate(*ctx, r.body);
        const auto voiceValue = shell::memberOrNull(r.body, "voice");
        // A null or empty voice means the default buddy; textMember alone would throw on null and
        // pass "" on as a name.
        const bool unnamed = voiceValue.is_null() || voiceValue == "";
        const std::string voice = unnamed ? std::string(kBuddyDefault) : textMember(r.body, "voice", "");
        const auto known = voiceFor(voice);
        // A known voice that is not a buddy is refused as well.
        if (!known || !known->buddy) throw shell::Refusal::unacceptable("Unknown buddy voice");
        const SpeechRequest request = requestOf(voice, r.body);
        return mp3Reply([&] { return service->speechAudio(request); });
    });

    routes.addPost("/speech/greeting", [service](const RouteRequest& r) {
        const auto voice = voiceFor(textMember(r.body, "voice", "female"));
        if (!voice) throw shell::InvalidRequest("voice");
        return mp3Reply([&] { return service->greetingAudio(*voice); });
    });

    routes.addPost("/speech/stream", [ctx, service](const RouteRequest& r) {
        // Taken before the gate and the request checks, so the time bound and the first-chunk
        // header include them.
        const auto started = Clock::now();
        checkPrivateGate(*ctx, r.body);
        const SpeechRequest request = requestOf(textMember(r.body, "voice", "female"), r.body);
        // pcmReply calls the opener before it returns, so capturing the local request by reference
        // holds; speechStream copies it for later work.
        return pcmReply([&] { return service->speechStream(request); }, started,
                        audioBoundFor(text::length(request.text)));
    });

    routes.addPost("/speech/live", [service](const RouteRequest& r) {
        const auto started = Clock::now();
        const auto id = shell::memberOrNull(r.body, "id");
        // Claiming takes the answer out of the table, so repeating the request with the same id
        // gives not found. An id that is not a string ends the same way.
        auto answer = id.is_string() ? service->claimLive(id.get<std::string>()) : nullptr;
        if (!answer) throw shell::Refusal::notFound("That answer is no longer being spoken.");
        // The handler has no finished text to measure here, so the bound comes from kLiveMaxChars.
        return pcmReply([&] { return answer->audio(); }, started, audioBoundFor(kLiveMaxChars));
    });

    routes.addPost("/speech/alignment", [ctx, service](const RouteRequest& r) {
        checkPrivateGate(*ctx, r.body);
        const SpeechRequest request =
            requestOf(textMember(r.body, "voice", std::string(kBuddyDefault).c_str()), r.body);
        // Looks in the cache and starts no synthesis, so timings exist only after the same voice
        // and text were spoken as MP3.
        auto alignment = service->speechAlignment(request);
        if (!alignment) throw shell::Refusal::notFound("No timings cached");
        return Reply::ofJson({{"alignment", std::move(*alignment)}});
    });

    routes.addPost("/speech/prewarm", [service](const RouteRequest& r) {
        // Answers without waiting for the warm-up; false means an unknown voice or no key.
        return Reply::ofJson({{"warming", service->prewarm(textMember(r.body, "voice", "female"))}});
    });
}

}  // namespace zivo::speech
