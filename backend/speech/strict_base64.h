#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zivo::speech {

// Standard base64 decoded strictly: only the standard alphabet, a length that
// is a multiple of four, and "=" only as one or two final characters. No
// blanks or line breaks are skipped (OpenSSL's decoder would accept them).
std::optional<std::string> decodeStrictBase64(std::string_view encoded);

}  // namespace zivo::speech
