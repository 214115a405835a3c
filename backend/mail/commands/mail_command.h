#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace zivo::mail {

// What the app remembers of the mail conversation: the message last talked
// about and the draft waiting for confirmation.
struct MailContext {
    std::optional<std::string> key;
    std::optional<std::string> draft;
};

// The request's `mail_context`; members that are not text count as absent.
MailContext mailContextOf(const nlohmann::json& context);

// An account named in a command ("check my work mail", "read mail from my
// gmail account") and the command without it.
struct AccountSplit {
    std::string phrase;
    std::string command;
};
std::optional<AccountSplit> splitAccount(std::string_view text);

// A spoken or typed mail command: {reply, app_action} with an app_action of
// kind "mail", or nothing when the text is no mail command. Commands about
// "it" need the context's message, "send it" the context's draft.
std::optional<nlohmann::json> parseCommand(std::string_view cleaned, const MailContext& context);

}  // namespace zivo::mail
