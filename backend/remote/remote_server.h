#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "backend/remote/connections.h"

namespace zivo::remote {

// Binds `address`:`port` (never all interfaces) and serves the remote of
// `connections` on a thread of its own; it writes no log lines. Destroying the
// answer stops serving and gives the thread up to 2 seconds to end. Throws
// std::runtime_error when the address cannot be bound.
std::unique_ptr<RunningServer> startRemoteServer(Connections& connections, const std::string& address, int port,
                                                 const std::filesystem::path& pageFolder);

}  // namespace zivo::remote
