// The backend's text toolkit on any bytes: UTF-8, spaces, case, JSON and the
// similarity ratio (the input split at its first NUL into the two texts).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backend/text/case_mapping.h"
#include "backend/text/follow_up.h"
#include "backend/text/json.h"
#include "backend/text/similarity.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zivo::text;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    (void)isValidUtf8(input);
    const std::string clean = sanitizeUtf8(input);
    if (!isValidUtf8(clean)) std::abort();
    (void)cut(clean, length(clean) / 2);
    (void)encodeUtf8(decodeUtf8(clean));
    (void)strip(clean);
    (void)split(clean);
    (void)collapseSpaces(clean);
    (void)isFollowUp(clean);
    (void)parseJson(input);

    const std::size_t nul = clean.find('\0');
    const std::string a = clean.substr(0, nul);
    const std::string b = nul == std::string::npos ? std::string() : clean.substr(nul + 1);
    (void)lower(a);
    (void)equalIgnoringCase(a, b);
    (void)containsIgnoringCase(a, b);
    (void)similarityRatio(a, b);
    return 0;
}
