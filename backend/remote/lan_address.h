#pragma once
// The address a phone on the same network reaches this computer at.

#include <optional>
#include <string>
#include <string_view>

namespace zivo::remote {

// An IPv4 address in 10/8, 172.16/12 or 192.168/16.
bool isPrivateIpv4(std::string_view address);

// The address the system would send from towards the documentation address
// 192.0.2.1 (nothing is sent), when it is private; none otherwise.
std::optional<std::string> localIp();

// `override` (ZIVO_REMOTE_LAN_IP) when set: a dotted IPv4 address other than
// 0.0.0.0, else none; without it, `localIp`.
std::optional<std::string> lanAddress(const std::optional<std::string>& override);

}  // namespace zivo::remote
