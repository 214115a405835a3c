#pragma once

#include <vector>

namespace zivo::host::voice {

// Limits restarts after recognitions that ended without words to 6 in any
// 60 s, so a recogniser that keeps failing does not spin.
struct ZivoListenRetry {
    std::vector<double> recent;  // uptimes of the restarts granted in the last minute

    // Whether one more restart is allowed at `now` (uptime seconds); records it when it is.
    bool allow(double now);
};

}  // namespace zivo::host::voice
