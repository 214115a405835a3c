// The request gate as a caller controls it: the Host, Content-Type and
// Content-Length header values and the POST body, one per line of the input
// (the body is everything after the third line).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/shell/request_gate.h"

namespace {

std::optional<std::string> nextLine(std::string_view& input) {
    if (input.empty()) return std::nullopt;
    const std::size_t end = input.find('\n');
    std::string line(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto host = nextLine(input);
    const auto contentType = nextLine(input);
    const auto contentLength = nextLine(input);
    const bool hasOrigin = size > 0 && (data[0] & 1) != 0;

    (void)zivo::shell::checkCaller(host, hasOrigin, 8765);
    (void)zivo::shell::hostIs(host, "127.0.0.1", 8765);
    (void)zivo::shell::contentLengthWithin(contentLength, zivo::shell::kMaxBodyBytes);
    if (zivo::shell::checkPostHeaders(contentType, contentLength)) return 0;
    (void)zivo::shell::parsePostBody(input);
    return 0;
}
