#pragma once

#include "backend/tasks/local_time.h"

#include <optional>
#include <string>
#include <string_view>

namespace zivo::tasks {

struct ParsedDue {
    std::string title;
    std::optional<LocalTime> due;
};

// Splits reminder text into its title and due time, reading relative times
// ("in 20 minutes"), days ("tomorrow", "next friday") and clock times ("at 5",
// "at 9:30 pm", "at noon"). The words of each part found are cut from the
// title; a clock time that cannot exist ("at 9:75") is ignored and stays in it.
ParsedDue parseDue(std::string_view text, LocalTime now);

}  // namespace zivo::tasks
