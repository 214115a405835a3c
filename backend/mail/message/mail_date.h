#pragma once

#include <optional>
#include <string_view>

namespace zivo::mail {

// The epoch seconds of a header date in the form mail uses (RFC 2822, with
// the usual deviations), or nothing when it cannot be read.
std::optional<double> parseMailDate(std::string_view header);

}  // namespace zivo::mail
