#pragma once

#include "app/base/local_date_time.h"
#include "app/buddy/model/wardrobe.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

#include <optional>

namespace zivo::probe {

// The day of --date (at midnight) and the optional --birthday of the wardrobe
// sub-commands.
struct WardrobeDay {
    LocalDateTime now;
    buddy::Birthday birthday;
};

// Nothing, with the reason, when a date is missing or unreadable.
std::optional<WardrobeDay> readWardrobeDay(const ProbeArgs& args, QString* error);

}  // namespace zivo::probe
