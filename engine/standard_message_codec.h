#pragma once

#include "engine/encodable_value.h"

#include <QByteArray>

#include <optional>

namespace zivo::engine {

// Self-describing tagged binary: one tag byte per value, sizes as a byte
// (below 254), or 254 + uint16 or 255 + uint32, numbers little-endian.
// Every message is really encoded and decoded, so no pointer ever crosses a
// channel and a value that cannot be encoded fails at the sender.
class StandardMessageCodec {
public:
    // Deeper nesting than this is refused both ways, so a hostile message
    // cannot exhaust the stack.
    static constexpr int maxDepth = 128;

    static std::optional<QByteArray> encode(const EncodableValue& value);
    // An empty message is null; malformed or trailing bytes give nothing.
    static std::optional<EncodableValue> decode(const QByteArray& message);

    // Building blocks for the method codec, which frames several values.
    static bool writeValue(QByteArray& out, const EncodableValue& value, int depth = 0);
    static std::optional<EncodableValue> readValue(const QByteArray& in, qsizetype& pos, int depth = 0);
};

}  // namespace zivo::engine
