#pragma once

#include <QString>

#include <optional>

namespace zivo::supervision {

// The user id that owns the socket listening on TCP `port` (of 127.0.0.1 or
// of every address), read from the text of /proc/net/tcp or /proc/net/tcp6.
// Nothing when no such socket is listed.
std::optional<unsigned> listeningSocketOwner(const QString& procNetTcp, int port);

// The same, read from this machine's tables; nothing when none lists one.
std::optional<unsigned> listeningSocketOwnerOnThisMachine(int port);

}  // namespace zivo::supervision
