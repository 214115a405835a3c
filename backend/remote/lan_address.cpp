/*
 * Picks the IPv4 address to offer the phone, either from an override or by asking the system which
 * local address it would route from. The result is dotted text or none, so callers have one
 * failure case to handle.
 */
#include "backend/remote/lan_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zivo::remote {
namespace {

std::optional<in_addr> parseIpv4(std::string_view text) {
    in_addr address{};
    if (::inet_pton(AF_INET, std::string(text).c_str(), &address) != 1) return std::nullopt;
    return address;
}

}  // namespace

bool isPrivateIpv4(std::string_view text) {
    const auto address = parseIpv4(text);
    if (!address) return false;
    const std::uint32_t value = ntohl(address->s_addr);
    return (value >> 24) == 10 || (value >> 20) == ((172u << 4) | 1u) || (value >> 16) == ((192u << 8) | 168u);
}

std::optional<std::string> localIp() {
    const int sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sock < 0) return std::nullopt;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(9);
    ::inet_pton(AF_INET, "192.0.2.1", &target.sin_addr);
    std::optional<std::string> found;
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (::connect(sock, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0 &&
        ::getsockname(sock, reinterpret_cast<sockaddr*>(&local), &size) == 0) {
        char text[INET_ADDRSTRLEN];
        if (::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text) && isPrivateIpv4(text)) found = text;
    }
    ::close(sock);
    return found;
}

std::optional<std::string> lanAddress(const std::optional<std::string>& override) {
    if (!override) return localIp();
    const auto address = parseIpv4(*override);
    // An unusable override yields none and does not fall back to localIp().
    if (!address || address->s_addr == htonl(INADDR_ANY)) return std::nullopt;
    char text[INET_ADDRSTRLEN];
    ::inet_ntop(AF_INET, &*address, text, sizeof text);
    return std::string(text);
}

}  // namespace zivo::remote
