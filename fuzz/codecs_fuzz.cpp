// Messages from the other side of a channel: the message codec, and the
// method codec's calls and answers built on it. What decodes must encode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/standard_message_codec.h"
#include "engine/standard_method_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zivo::engine;
    const QByteArray message = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto value = StandardMessageCodec::decode(message)) {
        if (!StandardMessageCodec::encode(*value)) std::abort();
    }
    if (const auto call = StandardMethodCodec::decodeCall(message)) (void)StandardMethodCodec::encodeCall(*call);
    if (const auto response = StandardMethodCodec::decodeResponse(message))
        (void)StandardMethodCodec::encodeResponse(*response);
    return 0;
}
