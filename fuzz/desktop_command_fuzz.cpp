// Spoken desktop commands. A first line starting with '@' names the app in
// front; the rest is the request.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/mac_actions/command_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::optional<std::string> contextApp;
    if (input.starts_with('@')) {
        const std::size_t end = input.find('\n');
        contextApp = std::string(input.substr(1, end == std::string_view::npos ? end : end - 1));
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    (void)zivo::mac_actions::parse(input, contextApp);
    return 0;
}
