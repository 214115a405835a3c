/*
 * Turns requests into assistant turns and answers them as one JSON reply or as a stream of JSON
 * lines. Both ways check the body, open a database connection, run the turn or resume a paused
 * plan with the services from turnServices, and combine the result with a snapshot. The streamed
 * way checks before the stream exists and does the rest inside the producer, where a failure can
 * only become a last line or an early end.
 */
#include "backend/assistant/assistant_routes.h"

#include <chrono>
#include <iostream>

#include "backend/assistant/assist_request.h"
#include "backend/assistant/assistant_status.h"
#include "backend/shell/failures.h"
#include "backend/shell/request_fields.h"
#include "backend/speech/speech_module.h"
#include "backend/speech/spoken_turn.h"
#include "backend/store/preferences.h"
#include "backend/text/json.h"

namespace zivo::assistant {
namespace {

using zivo::shell::BackendContext;
using zivo::shell::Reply;
using zivo::shell::RouteRequest;
using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is set. The cast drops fractions, so 1.9 ms
// counts as 1.
long long elapsedMs(Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

Reply answerTurn(BackendContext& context, const Json& body, bool commandPath) {
    AssistRequest request = assistArgs(body);
    // The body has passed the full check by now, so /command refuses the same bodies as
    // /assistant. Only then are pending and smart overridden, whatever the client sent.
    if (commandPath) {
        request.pending = nullptr;
        request.smart = false;
    }
    const auto started = Clock::now();
    auto db = context.connect();
    const Json result = assist(db, request, turnServices(context));
    Json answer = context.snapshot().with(db, result);
    answer["timing_ms"] = elapsedMs(started);
    return Reply::ofJson(std::move(answer));
}

Json resumePlan(zivo::store::Database& db, const TurnServices& services, const ContinueRequest& request,
                const TextCallback& onText) {
    // Only a planner can resume a plan; without one the client gets the expired-continuation
    // answer instead of an error.
    if (!services.planner) return expiredContinuation();
    return services.planner->resume(db, request.continuation, request.results, request.contextApp, onText);
}

Reply answerContinue(BackendContext& context, const Json& body) {
    const ContinueRequest request = continueArgs(body, false);
    auto db = context.connect();
    const Json result = resumePlan(db, turnServices(context), request, nullptr);
    return Reply::ofJson(context.snapshot().with(db, result));
}

// A turn that fails on bad data or the store ends the stream with this line
// instead of an answer.
Json unfinished() {
    return Json{{"reply", "I couldn’t finish that request."}, {"ai_error", true}};
}

std::string lineOf(const Json& line) {
    return zivo::text::dumpJson(line) + "\n";
}

using StreamedTurn = std::function<Json(zivo::store::Database&, const TurnServices&, const TextCallback&)>;

// Each piece of the planner's text goes out as its own line the moment it
// arrives, and is spoken sentence by sentence while it is still being written
// when the request asks for speech; the whole answer follows as the last line.
Reply streamed(BackendContext& context, const Json& body, StreamedTurn turn) {
    // The producer may run after the handler has returned, so it keeps its own copy of the body
    // and owns the turn. The context is held by reference and must live until the stream ends.
    auto producer = [&context, body, turn = std::move(turn)](zivo::shell::StreamSink& sink) {
        const auto started = Clock::now();
        // Stays null when the turn sends no text pieces, and then goes out as null in
        // first_text_ms.
        Json firstTextMs = nullptr;
        zivo::speech::SpokenTurn spoken(zivo::speech::runningSpeechService(), body,
                                        zivo::store::allowPrivateSpeech(context.preferences().read()));
        const TextCallback onText = [&](const std::string& piece, bool isPrivate) {
            if (firstTextMs.is_null()) firstTextMs = elapsedMs(started);
            sink.write(lineOf(Json{{"type", "delta"}, {"text", piece}}));
            if (auto speechLine = spoken.feed(piece, isPrivate)) sink.write(lineOf(*speechLine));
        };
        Json line;
        try {
            auto db = context.connect();
            const Json result = turn(db, turnServices(context), onText);
            line = context.snapshot().with(db, result);
        } catch (const zivo::store::StorageError&) {
            line = unfinished();
        } catch (const zivo::shell::InvalidRequest&) {
            line = unfinished();
        } catch (const zivo::shell::Refusal&) {
            line = unfinished();
        } catch (const nlohmann::json::exception&) {
            line = unfinished();
        } catch (const std::exception& e) {
            // Anything else is a fault of ours: the connection ends without an answer.
            std::cerr << "zivo-backend: assistant stream failed: " << e.what() << std::endl;
            // Speech is closed on this path too, but no result line is written, so a client can
            // tell a broken stream by the missing last line.
            spoken.close();
            return;
        }
        // No more text will come: a live answer speaks what it has and ends.
        spoken.close();
        // These members are set after either the answer or unfinished() has filled the line, so
        // both carry the type and the timings, and equal names from the snapshot are overwritten.
        if (auto id = spoken.speechId()) line["speech_id"] = *id;
        line["type"] = "result";
        line["timing_ms"] = elapsedMs(started);
        line["first_text_ms"] = firstTextMs;
        sink.write(lineOf(line));
    };
    return Reply::ofStream("application/x-ndjson", {{"Cache-Control", "no-cache"}}, std::move(producer));
}

Reply streamTurn(BackendContext& context, const Json& body) {
    // Checked here rather than in the producer, so a refused body fails the route itself and no
    // stream is opened.
    AssistRequest request = assistArgs(body);
    return streamed(context, body, [request = std::move(request)](auto& db, const auto& services, const auto& onText) {
        return assist(db, request, services, onText);
    });
}

Reply streamContinue(BackendContext& context, const Json& body) {
    ContinueRequest request = continueArgs(body, true);
    return streamed(context, body, [request = std::move(request)](auto& db, const auto& services, const auto& onText) {
        return resumePlan(db, services, request, onText);
    });
}

}  // namespace

TurnServices turnServices(BackendContext& context) {
    TurnServices s;
    s.readPreferences = [&context] { return context.preferences().read(); };
    s.storePreferences = [&context](const Json& change) {
        // Merges top-level keys and keeps the others: preferences {a: 1, b: 2} with the change {b:
        // 3} become {a: 1, b: 3}. A nested object is replaced whole.
        context.preferences().update([&change](Json& prefs) { prefs.update(change); });
    };
    s.plannerStatus = [&context](bool on) { return context.statusSources().plannerStatus(on); };
    s.planner = installedPlanner();
    return s;
}

void addAssistantRoutes(BackendContext& context, zivo::shell::RouteTable& routes) {
    routes.addPost("/assist/stream", [&context](const RouteRequest& r) { return streamTurn(context, r.body); });
    routes.addPost("/assist/continue/stream",
                   [&context](const RouteRequest& r) { return streamContinue(context, r.body); });
    routes.addPost("/assistant", [&context](const RouteRequest& r) { return answerTurn(context, r.body, false); });
    routes.addPost("/command", [&context](const RouteRequest& r) { return answerTurn(context, r.body, true); });
    routes.addPost("/assistant/continue",
                   [&context](const RouteRequest& r) { return answerContinue(context, r.body); });

    routes.addGet("/assistant/status", [&context](const RouteRequest&) {
        auto db = context.connect();
        return Reply::ofJson(assistantStatus(context, db));
    });
    routes.addPost("/assistant/settings", [&context](const RouteRequest& request) {
        const bool on = zivo::shell::requireBoolean(request.body, "ai_enabled", "Choose whether AI helpers are on.");
        // Stored before the status is read, so the answer already shows the new switch. A body
        // without the boolean has failed above and changes nothing.
        context.preferences().update([on](Json& prefs) { prefs["ai_enabled"] = on; });
        auto db = context.connect();
        return Reply::ofJson(assistantStatus(context, db));
    });
}

}  // namespace zivo::assistant
