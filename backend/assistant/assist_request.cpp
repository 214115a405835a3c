/*
 * Turns JSON request bodies into typed requests, checking fields on the way. The first check that
 * fails ends the parse through `refuse`, which throws, so the order of the checks decides which
 * sentence the refusal carries. `contextAppOf` serves both kinds of request, and optional fields
 * that are absent are skipped.
 */
#include "backend/assistant/assist_request.h"

#include "backend/shell/failures.h"
#include "backend/shell/request_fields.h"
#include "backend/text/json.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::assistant {
namespace {

// Does not return, so code after a failed check may use the value without testing it again.
[[noreturn]] void refuse(const char* sentence) {
    throw zivo::shell::Refusal::unacceptable(sentence);
}

ContextApp contextAppOf(const Json& body) {
    // This test comes first because `[]` on a const Json needs the key to be there.
    if (shell::isAbsent(body, "context_app")) return std::nullopt;
    const Json& app = body["context_app"];
    if (!app.is_string() || text::length(app.get<std::string>()) > 80) refuse("Invalid app context");
    return app.get<std::string>();
}

}  // namespace

ContinueRequest continueArgs(const Json& body, bool streamed) {
    ContinueRequest r;
    // The context is checked first when streamed and last otherwise, so a body with both faults is
    // refused with a different sentence in each case.
    if (streamed) r.contextApp = contextAppOf(body);
    const auto token = text::stringMember(body, "continuation");
    const auto results = body.find("results");
    if (!token || text::length(*token) > 64 || results == body.end() || !results->is_array() || results->size() > 20)
        refuse("Invalid continuation");
    r.continuation = *token;
    r.results = *results;
    if (!streamed) r.contextApp = contextAppOf(body);
    return r;
}

AssistRequest assistArgs(const Json& body) {
    AssistRequest r;
    r.contextApp = contextAppOf(body);
    {
        const auto said = text::stringMember(body, "text");
        if (!said) refuse("Command must contain 1 to 4000 characters");
        const std::string text = text::strip(*said);
        const std::size_t n = text::length(text);
        // Counted after stripping, so a text of spaces alone has length 0 and is refused.
        if (n < 1 || n > 4000) refuse("Command must contain 1 to 4000 characters");
        r.text = text;
    }
    if (!shell::isAbsent(body, "history")) {
        const Json& h = body["history"];
        if (!h.is_array() || h.size() > 20) refuse("Invalid conversation history");
        r.history = h;
    }
    if (!shell::isAbsent(body, "reminders")) {
        const Json& list = body["reminders"];
        if (!list.is_array() || list.size() > 200) refuse("Invalid reminders");
        std::vector<std::string> titles;
        for (const auto& t : list) {
            if (!t.is_string() || text::length(t.get<std::string>()) > 200) refuse("Invalid reminders");
            titles.push_back(t.get<std::string>());
        }
        r.reminders = std::move(titles);
    }
    if (!shell::isAbsent(body, "mail_context")) {
        if (!body["mail_context"].is_object()) refuse("Invalid mail context");
        r.mailContext = mail::mailContextOf(body["mail_context"]);
    }
    r.pending = body.value("pending", Json());
    r.settings = body.value("settings", Json());
    // Only JSON `true` counts: the text "true" or the number 1 leaves this false.
    r.spoken = body.value("spoken", Json()) == Json(true);
    r.control = text::stringMember(body, "mode") == "control";
    return r;
}

}  // namespace zivo::assistant
