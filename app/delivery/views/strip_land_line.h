#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace zivo::delivery {

// The line a carried buddy says when he lands, or none. The strip view puts
// its own answer here; until it does there is none.
using LandLine = std::function<std::optional<QString>()>;
LandLine& stripLandLine();

}  // namespace zivo::delivery
