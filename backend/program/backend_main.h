#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/shell/backend_module.h"

namespace zivo::program {

// The whole program: `--version`, the data folder, the start-up database pass,
// the program's own routes and those of `modules` (in the given order), the
// modules' local intents in `intentOrder` (a mismatch ends the start), binding
// 127.0.0.1 on ZIVO_PORT (default 8766), the start line, and serving until the
// process ends. Answers the exit status.
int runBackend(int argc, char** argv, const std::vector<shell::BackendModule>& modules,
               const std::vector<std::string>& intentOrder);

inline constexpr int kDefaultPort = 8766;

// ZIVO_PORT as a port number: none when unset or empty (use the default);
// throws std::invalid_argument when it is not a port number.
std::optional<int> portFromEnvironment(const char* value);

}  // namespace zivo::program
