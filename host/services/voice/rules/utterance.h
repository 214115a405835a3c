#pragma once

#include <optional>
#include <vector>

namespace zivo::host::voice::ZivoUtterance {

// The mean of the positive segment confidences (summed as 32-bit floats, as
// the recogniser gives them); none when there is none.
std::optional<double> confidence(const std::vector<float>& values);

}  // namespace zivo::host::voice::ZivoUtterance
