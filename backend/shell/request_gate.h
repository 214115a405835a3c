#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zivo::shell {

inline constexpr std::size_t kMaxBodyBytes = 1048576;
// Requests nest a few levels; copying a value recurses once per level, so a
// deeper body could overflow the stack.
inline constexpr std::size_t kMaxBodyDepth = 64;

struct GateRefusal {
    int status;
    std::string sentence;
    bool operator==(const GateRefusal&) const = default;
};

// Only the app and the host on this machine may call the backend. A web page
// can point its own name at 127.0.0.1 (DNS rebinding), so the Host header must
// name the loopback address and port, and no browser Origin may be present.
std::optional<GateRefusal> checkCaller(const std::optional<std::string>& host, bool hasOrigin, int port);

// Whether the Host header names `name`:`port` (any case, blanks around it).
bool hostIs(const std::optional<std::string>& host, std::string_view name, int port);

// Whether Content-Length is a whole number from 1 to `maxBytes` (a missing
// header counts as 0).
bool contentLengthWithin(const std::optional<std::string>& contentLength, std::size_t maxBytes);

// Steps 1 and 2 of the POST gate; they run before the body is read.
std::optional<GateRefusal> checkPostHeaders(const std::optional<std::string>& contentType,
                                            const std::optional<std::string>& contentLength);

// Step 3: the body must be a JSON object nested less than kMaxBodyDepth deep.
std::variant<nlohmann::json, GateRefusal> parsePostBody(std::string_view body);

}  // namespace zivo::shell
