#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "backend/mail/message/form_encoding.h"
#include "backend/upstream/upstream_client.h"

namespace zivo::mail {

inline constexpr std::size_t kAnswerLimit = 8'388'608;
inline constexpr std::size_t kErrorBodyLimit = 65'536;

// One call to a sign-in or mail service: GET, or POST with a form or a JSON body.
struct HttpCall {
    std::string method = "GET";
    std::string url;
    std::optional<std::string> bearer;  // the access token, when the call needs one
    std::optional<FormFields> form;
    std::optional<nlohmann::json> json;
};

// Throws the failure for an answer of `status` (not 2xx) whose body begins
// with `errorBody`: ReauthNeeded for a refused grant, else a MailError with
// the sentence for the status. No sentence holds anything of the answer.
[[noreturn]] void throwHttpFailure(long status, std::string_view errorBody);

// The answer's JSON ({} for an empty answer), read up to kAnswerLimit bytes
// within 20 s. Throws MailError (ReauthNeeded for a refused grant).
nlohmann::json httpJson(upstream::UpstreamClient& client, const HttpCall& call);

}  // namespace zivo::mail
