#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/shell/backend_module.h"

namespace zivo::program {

// The whole program: `--version`, the data folder, the start-up database pass,
// the program's own routes and those of `modules` (in the given order), the
// modules' local intents in `intentOrder` (a mismatch ends the start), binding
// 127.0.0.1 on ZIVO_PORT (default 8766), the start line, and serving until
// SIGTERM or SIGINT, whose stop ends within a few seconds whatever the
// clients do. Answers the exit status.
int runBackend(int argc, char** argv, const std::vector<shell::BackendModule>& modules,
               const std::vector<std::string>& intentOrder);

inline constexpr int kDefaultPort = 8766;

// The exit status of a stop whose copy of the write-ahead log into the data
// file failed: nothing is lost, but the file alone is no whole backup.
inline constexpr int kCheckpointFailed = 3;

// ZIVO_PORT as a port number: none when unset or empty (use the default);
// throws std::invalid_argument when it is not a port number.
std::optional<int> portFromEnvironment(const char* value);

}  // namespace zivo::program
