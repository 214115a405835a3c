/*
 * Checks a JSON list of texts against limits on count and length and returns the trimmed texts,
 * refusing the whole list at the first item that fails.
 */
#include "backend/skills/text_list.h"

#include "backend/shell/failures.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::skills {

std::vector<std::string> textList(const nlohmann::json& value, std::size_t most, std::size_t longest,
                                  std::string_view label) {
    // Throws on every call, so the code after each check can rely on that check having passed.
    const auto refuse = [&] {
        throw shell::Refusal::unacceptable(std::string(label) + ": use 1 to " + std::to_string(most) +
                                           " items of 1 to " + std::to_string(longest) + " characters.");
    };
    if (!value.is_array() || value.empty() || value.size() > most) refuse();
    std::vector<std::string> items;
    for (const auto& item : value) {
        if (!item.is_string()) refuse();
        std::string trimmed = text::strip(item.get_ref<const std::string&>());
        const std::size_t length = text::length(trimmed);
        // Measured after trimming, so an item of nothing but blanks has length 0 and is refused.
        if (length < 1 || length > longest) refuse();
        items.push_back(std::move(trimmed));
    }
    return items;
}

}  // namespace zivo::skills
