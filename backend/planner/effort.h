// How hard the model thinks about a request: web questions get more effort
// and the hosted search; everything else the fast path.
#pragma once

#include <string>
#include <string_view>

namespace zivo::planner {

enum class Effort { minimal, low };

// `effort_for`: low when the text holds a web hint (news, weather, prices, a
// year, ...) as a whole word, else minimal.
Effort effortFor(std::string_view text);

// "minimal" or "low", as the service names them.
std::string effortName(Effort effort);

// `max_output_tokens` of each model request.
int maxOutputTokens(Effort effort);

}  // namespace zivo::planner
