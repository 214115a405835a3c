/*
 * Carries a request through rounds of model calls until there is a reply or steps for the client.
 * start builds a fresh Conversation and resume takes a paused one back, and both hand it to drive.
 * Each round sends the whole input, appends the model's output, and lets workCalls run server
 * tools or collect client steps. Client steps end the call with a continuation token, while rounds
 * of server tools alone go straight on to the next model call. The Conversation carries the
 * counters, the privacy flag and the waiting calls across pauses.
 */
#include "backend/planner/planner.h"

#include <iostream>

#include "backend/assistant/app_names.h"
#include "backend/assistant/assistant_status.h"
#include "backend/mac_actions/installed_apps.h"
#include "backend/planner/client_tools.h"
#include "backend/planner/limits.h"
#include "backend/planner/model_failure.h"
#include "backend/planner/model_response.h"
#include "backend/planner/prompt.h"
#include "backend/planner/spoken_reply.h"
#include "backend/planner/tool_catalogue.h"
#include "backend/planner/usage.h"
#include "backend/shell/local_clock.h"
#include "backend/shell/tool_arguments.h"
#include "backend/skills/builtin_skills.h"
#include "backend/text/json.h"
#include "backend/text/utf8.h"

namespace zivo::planner {
namespace {

using assistant::Json;
using shell::ToolError;

constexpr const char* kNoKey = "Add your OpenAI key in Settings → API keys to turn on AI helpers.";
constexpr const char* kSwitchedOff = "AI helpers are off. Simple commands still work.";

Json helpersOf(const Conversation& conversation) {
    return Json(conversation.helpers);
}

Json outputItem(const std::string& callId, const std::string& output) {
    return {{"type", "function_call_output"}, {"call_id", callId}, {"output", output}};
}

std::string errorOutput(const std::string& message) {
    return "Error: " + message;
}

// The client's outcome of one step, as the model reads it.
WaitingCall outcomeOf(const WaitingCall& step, const Json* outcome) {
    // No outcome was posted for this step. The model still gets an output for it, worded as an
    // error so that it doesn't report the step as done.
    if (!outcome) return {step.callId, errorOutput("Not run: an earlier step failed or was cancelled.")};
    const Json& message = outcome->value("message", Json());
    // A string is used as it is, a missing or null message becomes empty and then "No details.",
    // and other JSON is dumped as text.
    std::string said = message.is_string() ? message.get<std::string>()
                       : message.is_null() ? ""
                                           : text::dumpJson(message);
    said = text::cut(said, 600);
    if (said.empty()) said = "No details.";
    // Only the JSON boolean true counts as success. A missing field, 1 or "true" makes the outcome
    // an error.
    const bool succeeded = outcome->value("success", Json()) == Json(true);
    return {step.callId, succeeded ? said : errorOutput(said)};
}

Json failureAnswer(const ModelFailure& failure) {
    // Only unexpected failures are logged, because the user's sentence for them is generic and
    // what() would otherwise be lost.
    if (failure.kind() == ModelFailure::Kind::unexpected)
        std::cerr << "zivo-backend: planner model call failed: " << failure.what() << std::endl;
    return {{"reply", failureReply(failure)}, {"agents", Json::array({"Planner"})}, {"ai_error", true}};
}

}  // namespace

Json finish(const std::string& answer, const Conversation& conversation) {
    return {
        {"reply", spokenReply(answer)}, {"agents", helpersOf(conversation)}, {"private_reply", conversation.isPrivate}};
}

Planner::Planner(PlannerSetup setup) : setup_(std::move(setup)), http_(std::make_shared<upstream::UpstreamClient>()) {}

bool Planner::ready() {
    return client() != nullptr;
}

std::shared_ptr<ModelClient> Planner::client() {
    std::lock_guard guard(clientLock_);
    // Without a key the pointer stays empty, so the next call reads the key again and a key added
    // later is picked up. The lock keeps two request threads from each making a client.
    if (!client_) client_ = makeClient(setup_.readKey().value_or(""), setup_.address, http_);
    return client_;
}

void Planner::warm() {
    const auto model = client();
    // Works on its own shared pointer, so the network call runs without holding clientLock_.
    if (!model) return;
    try {
        model->lookUp(setup_.model);
    } catch (const ModelFailure&) {
        // Only the connection mattered.
    }
}

nlohmann::json Planner::status(bool aiEnabled) {
    // Asking for the status may itself create the client, through ready. A missing key takes
    // precedence over the switched-off sentence.
    const bool configured = ready();
    const std::string sentence = !configured  ? kNoKey
                                 : !aiEnabled ? kSwitchedOff
                                              : "Five helpers ready · " + setup_.model;
    return {{"ai_configured", configured},
            {"ai_enabled", aiEnabled},
            {"ai_active", configured && aiEnabled},
            {"model", setup_.model},
            {"helpers", assistant::plannerHelpers()},
            {"status", sentence}};
}

Json Planner::start(store::Database& db, const assistant::PlannerStart& request,
                    const assistant::TextCallback& onText) {
    Conversation conversation;
    conversation.contextApp = request.contextApp;
    conversation.disabled = request.disabled;
    conversation.control = request.control;
    conversation.effort = effortFor(request.text);

    PromptParts prompt;
    prompt.history = request.history;
    prompt.contextApp = request.contextApp;
    prompt.installedApps = mac_actions::installedAppNames();
    // Voice control wins over spoken when a request is both.
    prompt.input = request.control ? InputKind::voiceControl : request.spoken ? InputKind::voice : InputKind::typed;
    prompt.settings = request.settings;
    prompt.localTime = shell::localClockNow();
    prompt.request = request.text;
    // The input starts with this one user message. Model output and tool outputs are appended
    // behind it, so the context is sent as it was at the start.
    conversation.input.push_back({{"role", "user"}, {"content", firstMessage(prompt)}});
    return drive(db, conversation, onText);
}

Json Planner::resume(store::Database& db, const std::string& continuation, const Json& results,
                     const assistant::ContextApp& contextApp, const assistant::TextCallback& onText) {
    // Taking removes the plan, so posting the same token twice gets the expired answer the second
    // time instead of running the plan again.
    auto conversation = pending_.take(continuation, setup_.now());
    if (!conversation) return assistant::expiredContinuation();

    // The pointers refer into `results`, which outlives this map. When an id is posted twice, the
    // last outcome wins.
    std::map<std::string, const Json*> outcomes;
    for (const auto& result : results) {
        if (const auto id = text::stringMember(result, "id")) outcomes[*id] = &result;
    }
    // The waiting list mixes server tool calls, which already have their output, with client
    // steps, which don't. Walking it in call order gives each call one output: a finished one is
    // kept, a client step gets its posted outcome or the "Not run" error.
    for (const auto& call : conversation->waiting) {
        WaitingCall answered = call;
        if (!call.output) {
            const auto found = outcomes.find(call.callId);
            answered = outcomeOf(call, found == outcomes.end() ? nullptr : found->second);
        }
        conversation->input.push_back(outputItem(answered.callId, *answered.output));
    }
    conversation->waiting.clear();
    // The app in front may have changed while the client worked, so later steps use the one posted
    // with the outcomes.
    conversation->contextApp = contextApp;
    return drive(db, *conversation, onText);
}

Json Planner::drive(store::Database& db, Conversation& conversation, const assistant::TextCallback& onText) {
    const auto model = client();
    if (!model) return {{"reply", kNoKey}, {"agents", Json::array({"Planner"})}};

    // The counter lives in the conversation, so the limit covers the whole plan and not one HTTP
    // request: a plan paused after its second call resumes with its third.
    while (conversation.calls < kMaxModelCalls) {
        ++conversation.calls;
        Json response;
        try {
            response = callModel(*model, conversation, onText);
        } catch (const ModelFailure& failure) {
            // A failure ends the plan. The conversation is not filed, so there is no token to
            // resume it with.
            return failureAnswer(failure);
        } catch (const nlohmann::json::exception& error) {
            // JSON errors thrown while the answer is read become an unexpected failure too, so the
            // user still gets a reply.
            return failureAnswer(ModelFailure::unexpected(error.what()));
        }

        // The output items go into the input before any tool output, because a
        // function_call_output must follow the call it answers. Reasoning items are carried along
        // as well.
        for (const auto& item : outputItems(response)) conversation.input.push_back(item);
        const int searches = webSearches(response);
        // The last argument is 1 on the plan's first model call and 0 on later ones, also after a
        // resume, so a plan of several calls isn't counted as several requests.
        recordUsage(db, shell::localDay(), setup_.model, response.value("usage", Json()), searches,
                    conversation.calls == 1 ? 1 : 0);
        if (searches > 0) conversation.addHelper("Web");

        // No function call means the plan is over. An incomplete status is checked before the
        // text, so a cut-off answer isn't given as the reply.
        if (functionCalls(response).empty()) {
            if (response.value("status", "") == "incomplete")
                return finish("That took too long to work out. Please ask in a simpler way.", conversation);
            const std::string answer = outputText(response);
            if (!answer.empty()) return finish(answer, conversation);
            // Reached only without text: a refusal is named, and an empty answer after finished
            // work becomes "Done."
            return finish(hasRefusal(response) ? "I can’t help with that request." : "Done.", conversation);
        }

        const Json actions = workCalls(db, response, conversation);
        if (!actions.empty()) {
            // Set before filing, because expiry is counted from this time.
            conversation.pausedAt = setup_.now();
            // Copied now, since the conversation is moved away below and must not be read
            // afterwards.
            const Json helpers = helpersOf(conversation);
            const bool isPrivate = conversation.isPrivate;
            const std::string token = pending_.file(std::move(conversation), setup_.now());
            return {{"reply", "Working on it…"},
                    {"actions", actions},
                    {"continuation", token},
                    {"agents", helpers},
                    {"private_reply", isPrivate}};
        }
        // With no client steps, each waiting call was answered by a server tool or an error, so
        // its output is set and can be dereferenced.
        for (const auto& call : conversation.waiting)
            conversation.input.push_back(outputItem(call.callId, *call.output));
        // Without this the next round would send the same outputs again.
        conversation.waiting.clear();
    }
    return finish("That needed too many steps. Please split it into smaller requests.", conversation);
}

nlohmann::json Planner::callModel(ModelClient& client, const Conversation& conversation,
                                  const assistant::TextCallback& onText) {
    // With store off the service keeps no response to refer back to, so each call sends the full
    // input. The encrypted reasoning is requested so that it can be sent back with the other
    // output items on the next call.
    const Json payload{{"model", setup_.model},
                       {"instructions", instructions()},
                       {"input", conversation.input},
                       {"tools", offeredTools(setup_.catalogue, conversation.disabled, conversation.effort)},
                       {"reasoning", {{"effort", effortName(conversation.effort)}}},
                       {"store", false},
                       {"include", Json::array({"reasoning.encrypted_content"})},
                       {"max_output_tokens", maxOutputTokens(conversation.effort)}};
    if (!onText) return client.respond(payload);
    // Each piece goes out with the conversation's privacy flag, which earlier rounds may have set,
    // so the receiver knows whether the text is private.
    StreamedResponse streamed([&](const std::string& piece) { onText(piece, conversation.isPrivate); });
    client.stream(payload, [&](const Json& event) { streamed.handle(event); });
    // Throws when the stream closed without a final response, which drive turns into a failure
    // answer.
    return streamed.result();
}

// Adds one waiting entry per function call, in order: with an output when a server tool ran or the
// call was rejected, without one when the client must act. A response with both kinds therefore
// pauses, and the finished outputs wait with the plan.
Json Planner::workCalls(store::Database& db, const Json& response, Conversation& conversation) {
    Json actions = Json::array();
    for (const auto& call : functionCalls(response)) {
        const std::string name = call.value("name", "");
        const std::string callId = call.value("call_id", "");
        conversation.addHelper(helperFor(name));
        const std::string arguments = call.value("arguments", "");
        // Empty arguments count as an empty object, for tools that take none. Unreadable ones
        // leave `args` empty, which is reported inside the try below.
        const auto args = arguments.empty() ? std::optional<Json>(Json::object()) : text::parseJson(arguments);
        const std::string skill = skills::toolSkill(name);
        try {
            // These checks throw so that the catch below can hand the message to the model as this
            // call's output. One bad call doesn't stop the others in the response.
            if (!args) throw ToolError("Arguments were not valid JSON.");
            if (!args->is_object()) throw ToolError("Arguments must be a JSON object.");
            if (conversation.disabled.contains(skill))
                throw ToolError("The " + skills::skillName(skill) + " skill is off.");
            if (const shell::ServerTool* tool = setup_.serverTools->find(name)) {
                shell::ToolCall toolCall{db, *args, conversation.disabled, conversation.isPrivate};
                conversation.waiting.push_back({callId, tool->run(toolCall)});
                continue;
            }
            // Only client steps count towards this limit, and they add up across pauses. Calls
            // beyond it get the error while the steps collected before them still go to the
            // client.
            if (conversation.actions >= kMaxClientActions)
                throw ToolError(
                    "Too many computer steps for one request. Tell the user what is done and ask them to continue.");
            // Built before any state changes: if this throws a ToolError, the step isn't counted
            // and the call gets just the one waiting entry from the catch.
            Json record = clientAction(name, *args, conversation.contextApp);
            if (readsPrivateText(name)) conversation.isPrivate = true;
            if (conversation.control) assistant::navigateInPlace(record, conversation.contextApp);
            ++conversation.actions;
            // The empty output marks the call as the client's, and resume fills it in by this call
            // id.
            conversation.waiting.push_back({callId, std::nullopt});
            Json step{{"id", callId}, {"helper", helperFor(name)}};
            step.update(record);
            actions.push_back(std::move(step));
        } catch (const ToolError& error) {
            conversation.waiting.push_back({callId, errorOutput(error.what())});
        }
    }
    return actions;
}

}  // namespace zivo::planner
