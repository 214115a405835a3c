/*
 * Turns an HTTP error answer into a ModelFailure and a failure into the sentence the user hears.
 * ofStatus keeps the status and the service's error code, and sentenceFor later picks the wording
 * from those two. isRetryableStatus is a separate test on the bare status.
 */
#include "backend/planner/model_failure.h"

#include "backend/text/json.h"

namespace zivo::planner {

ModelFailure ModelFailure::ofStatus(long status, std::string_view body) {
    std::string code;
    // A body that isn't a JSON object leaves the code empty, so the failure is then worded by its
    // status alone.
    if (const auto parsed = text::parseJson(body); parsed && parsed->is_object()) {
        code = text::stringMember(parsed->value("error", nlohmann::json()), "code").value_or("");
    }
    return {Kind::status, status, code, "the model service answered HTTP " + std::to_string(status)};
}

bool isRetryableStatus(long status) {
    return status == 408 || status == 409 || status == 429 || status >= 500;
}

namespace {

std::string sentenceFor(const ModelFailure& failure) {
    switch (failure.kind()) {
        case ModelFailure::Kind::network:
            return "I couldn’t reach OpenAI. Check your internet connection.";
        case ModelFailure::Kind::unexpected:
            return "My AI helpers hit an unexpected error.";
        case ModelFailure::Kind::status:
            break;
    }
    const long status = failure.status();
    if (status == 401) return "OpenAI rejected the API key. Check it in Settings → API keys.";
    if (status == 403 || status == 404) return "This API key can’t use Zivo’s AI model.";
    // Must come before the plain 429 test, which would otherwise tell a user without credits to
    // try again.
    if (status == 429 && failure.code() == "insufficient_quota") return "Your OpenAI account is out of credits.";
    if (status == 429) return "OpenAI is busy right now. Please try again in a moment.";
    if (status >= 500) return "OpenAI is having trouble right now.";
    return "OpenAI couldn’t process that request.";
}

}  // namespace

std::string failureReply(const ModelFailure& failure) {
    return sentenceFor(failure) + " Simple commands still work.";
}

}  // namespace zivo::planner
