/*
 * Picks the base address of a service: the built-in default, or a loopback address taken from an
 * environment variable. The value is parsed by hand, part by part, and the reason for a refusal
 * travels back in the result to become the exception's text.
 */
#include "backend/upstream/service_address.h"

#include <cstdlib>
#include <stdexcept>

namespace zivo::upstream {

OverrideResult loopbackOverride(std::string_view value) {
    std::string_view rest = value;
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    constexpr std::string_view scheme = "http://";
    if (rest.substr(0, scheme.size()) != scheme) return {std::nullopt, "must start with http://"};
    rest.remove_prefix(scheme.size());
    const auto colon = rest.rfind(':');
    if (colon == std::string_view::npos) return {std::nullopt, "must name a port"};
    const std::string_view host = rest.substr(0, colon);
    const std::string_view port = rest.substr(colon + 1);
    if (host != "127.0.0.1" && host != "localhost") return {std::nullopt, "must be 127.0.0.1 or localhost"};
    // Five digits at most keep the number below 100000, so it can't overflow; 65536 passes here
    // and is refused by the range check.
    if (port.empty() || port.size() > 5) return {std::nullopt, "must name a port"};
    int number = 0;
    for (const char c : port) {
        if (c < '0' || c > '9') return {std::nullopt, "must name a port"};
        number = number * 10 + (c - '0');
    }
    if (number < 1 || number > 65535) return {std::nullopt, "must name a port"};
    return {ServiceAddress{std::string(rest.substr(0, colon)).insert(0, scheme) + ":" + std::string(port)}, {}};
}

ServiceAddress serviceAddress(std::string_view defaultBase, const char* variable) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset.
    if (value == nullptr || *value == '\0') return ServiceAddress{std::string(defaultBase)};
    OverrideResult result = loopbackOverride(value);
    if (!result.address) throw std::invalid_argument(std::string(variable) + " " + result.error);
    return *result.address;
}

}  // namespace zivo::upstream
