#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zivo::tasks {

// A spoken name without the trailing punctuation dictation adds.
std::string stripName(std::string_view name);

// The open reminder titles a spoken name refers to, ignoring case: those equal
// to it, else those holding it, else the single most similar title (ratio at
// least 0.7; ties go to the title later in alphabetical order) together with
// any title of the same lower-case form. Titles keep the caller's order.
std::vector<std::string> find(std::string_view name, const std::vector<std::string>& titles);

}  // namespace zivo::tasks
