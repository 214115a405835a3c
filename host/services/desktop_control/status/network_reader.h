#pragma once

#include "host/services/desktop_control/rules/status_sentences.h"

#include <QString>

#include <optional>

namespace zivo::host::desktop_control {

// What NetworkManager says over the system bus: online when it is connected
// to the internet, wired when the main connection is Ethernet, the Wi-Fi
// device's radio and the main connection's network name. None when it does
// not answer within a second.
std::optional<NetworkState> networkFromNetworkManager();

// What the kernel's files say: online with a default route in
// `<proc>/net/route`, wired when its interface is Ethernet (type 1, no
// `wireless/`), a Wi-Fi interface when one has `wireless/`, powered when that
// interface is up. The network's name is not known here.
NetworkState networkFromFiles(const QString& sysfsRoot, const QString& procRoot);

}  // namespace zivo::host::desktop_control
