// The Mac command parser as the local rules use it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace zivo::assistant {

// {reply, mac_action} or {reply, steps} or {reply}; none when no Mac command.
std::optional<Json> mac_parse(std::string_view text, const ContextApp& context);
// {app: key} or {app_name: name}; none when no installed app fits.
std::optional<Json> resolve_app(std::string_view spoken);
std::string app_display(std::string_view key);
bool is_browser(std::string_view app);
// Spoken key names as a pattern alternation, longest first.
const std::string& key_names_pattern();
// Installed app names, sorted ignoring case.
std::vector<std::string> installed_app_names();
// The built-in skill a Mac action kind belongs to.
std::string kind_skill(std::string_view kind);

}  // namespace zivo::assistant
