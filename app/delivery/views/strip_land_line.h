#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zivo::delivery {

// The line a carried buddy says when he lands, or none.
using LandLine = std::function<std::optional<QString>()>;

// Where the strip view lends the entrance overlay its landing lines while it
// lives: the composition root hands the same slot to both; empty while no
// strip is there to say them.
using LandLineSlot = std::shared_ptr<LandLine>;

}  // namespace zivo::delivery
