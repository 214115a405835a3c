#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zivo::upstream {

// Where a hosted service is reached. Tests point a service at a local fake
// through an environment variable, which replaces only the scheme and host of
// the service's addresses; paths stay as the service defines them.
struct ServiceAddress {
    std::string base;  // "https://api.example.com", no trailing slash

    std::string url(std::string_view path) const { return base + std::string(path); }
};

// The fake's base from a test switch's value: only "http://127.0.0.1:PORT" or
// "http://localhost:PORT" (an optional trailing slash) are accepted, so a
// switch left set can never send a key to another machine.
struct OverrideResult {
    std::optional<ServiceAddress> address;
    std::string error;  // set when the value is refused
};
OverrideResult loopbackOverride(std::string_view value);

// The service's address: `defaultBase`, or the loopback fake named by the
// environment variable `variable` when it is set. A refused value is an error
// (std::invalid_argument with the reason), never a silent fallback.
ServiceAddress serviceAddress(std::string_view defaultBase, const char* variable);

}  // namespace zivo::upstream
