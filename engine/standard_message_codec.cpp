/*
 * Converts an EncodableValue to bytes and back with two recursive functions that mirror each
 * other: writeValue appends a tag and then the payload, and readValue takes the tag and picks the
 * matching payload reader. The readers share one position, which moves forward as bytes are
 * consumed, and check each read against the bytes left. A failure at any level ends the whole
 * conversion and can leave partial output or a position in the middle of a value; encode and
 * decode discard both.
 */
#include "engine/standard_message_codec.h"

#include <cstring>
#include <limits>

namespace zivo::engine {

namespace {

// These numbers are the wire format, so changing one breaks the exchange with any peer that uses
// the old value. 5 is unassigned here, and readValue refuses it like any other unknown tag.
enum Tag : std::uint8_t {
    TagNull = 0,
    TagTrue = 1,
    TagFalse = 2,
    TagInt32 = 3,
    TagInt64 = 4,
    TagFloat64 = 6,
    TagString = 7,
    TagByteList = 8,
    TagInt32List = 9,
    TagInt64List = 10,
    TagFloat64List = 11,
    TagList = 12,
    TagMap = 13,
    TagFloat32List = 14,
};

template <typename T>
void writeRaw(QByteArray& out, T value) {
    // x86 and ARM hosts are little-endian; the format is defined as such.
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// 254 and 255 are markers, so a one-byte size ends at 253. In hex after the marker, 254 is written
// as 254, FE 00; 300 as 254, 2C 01; and 70,000 as 255, 70 11 01 00.
bool writeSize(QByteArray& out, std::size_t size) {
    if (size < 254) {
        out.append(static_cast<char>(size));
    } else if (size <= 0xffff) {
        out.append(static_cast<char>(254));
        writeRaw<std::uint16_t>(out, static_cast<std::uint16_t>(size));
    } else if (size <= 0xffffffffu) {
        out.append(static_cast<char>(255));
        writeRaw<std::uint32_t>(out, static_cast<std::uint32_t>(size));
    } else {
        // Can only happen where size_t is wider than 32 bits. The callers pass the failure up, so
        // the value is not sent cut short.
        return false;
    }
    return true;
}

// The size counts elements, not bytes, and the elements are copied as one block from the vector's
// memory. Three int32 values take 14 bytes: the tag, the size 3 and 12 bytes of data.
template <typename T>
bool writeTypedList(QByteArray& out, Tag tag, const std::vector<T>& list) {
    out.append(static_cast<char>(tag));
    if (!writeSize(out, list.size())) {
        return false;
    }
    // data() of an empty vector may be null, so there is nothing to point append at.
    if (!list.empty()) {
        out.append(reinterpret_cast<const char*>(list.data()), static_cast<qsizetype>(list.size() * sizeof(T)));
    }
    return true;
}

template <typename T>
bool readRaw(const QByteArray& in, qsizetype& pos, T& value) {
    // Comparing with the bytes left, rather than adding to pos, cannot overflow. On failure pos
    // and value stay as they were.
    if (in.size() - pos < static_cast<qsizetype>(sizeof(T))) {
        return false;
    }
    // Copied because the bytes at pos may lie at any address, while reading a T in place would
    // need an aligned one.
    std::memcpy(&value, in.constData() + pos, sizeof(T));
    pos += sizeof(T);
    return true;
}

// The inverse of writeSize, except that it also takes forms longer than needed: 254, 5, 0 reads as
// 5, just as a single byte 5 does. Decoding and encoding again may therefore give different bytes.
bool readSize(const QByteArray& in, qsizetype& pos, std::size_t& size) {
    std::uint8_t first = 0;
    if (!readRaw(in, pos, first)) {
        return false;
    }
    if (first < 254) {
        size = first;
        return true;
    }
    if (first == 254) {
        std::uint16_t s = 0;
        if (!readRaw(in, pos, s)) {
            return false;
        }
        size = s;
        return true;
    }
    std::uint32_t s = 0;
    if (!readRaw(in, pos, s)) {
        return false;
    }
    size = s;
    return true;
}

template <typename T>
std::optional<EncodableValue> readTypedList(const QByteArray& in, qsizetype& pos) {
    std::size_t count = 0;
    if (!readSize(in, pos, count)) {
        return std::nullopt;
    }
    // Check against what is left before allocating, so a forged size cannot
    // make us reserve gigabytes.
    const auto remaining = static_cast<std::size_t>(in.size() - pos);
    // Dividing avoids an overflow in the product: with a 32-bit size_t, 0x40000001 elements of 4
    // bytes would wrap to 4 and pass. With 10 bytes left, at most 2 int32 elements are accepted.
    if (count > remaining / sizeof(T)) {
        return std::nullopt;
    }
    std::vector<T> list(count);
    if (count > 0) {
        std::memcpy(list.data(), in.constData() + pos, count * sizeof(T));
    }
    pos += static_cast<qsizetype>(count * sizeof(T));
    return EncodableValue(std::move(list));
}

}  // namespace

bool StandardMessageCodec::writeValue(QByteArray& out, const EncodableValue& value, int depth) {
    // The outermost value has depth 0, so a number inside 128 nested lists is still written and
    // one more level is refused. readValue applies the same limit, so nesting accepted here is
    // also accepted there.
    if (depth > maxDepth) {
        return false;
    }
    using Kind = EncodableValue::Kind;
    const auto& s = value.storage();
    switch (value.kind()) {
        case Kind::Null:
            out.append(static_cast<char>(TagNull));
            return true;
        case Kind::Bool:
            // The tag itself is the value; no payload follows.
            out.append(static_cast<char>(std::get<bool>(s) ? TagTrue : TagFalse));
            return true;
        case Kind::Int32:
            out.append(static_cast<char>(TagInt32));
            writeRaw(out, std::get<std::int32_t>(s));
            return true;
        case Kind::Int64:
            out.append(static_cast<char>(TagInt64));
            writeRaw(out, std::get<std::int64_t>(s));
            return true;
        case Kind::Float64:
            out.append(static_cast<char>(TagFloat64));
            writeRaw(out, std::get<double>(s));
            return true;
        case Kind::String: {
            // Converted first because the size counts UTF-8 bytes, not characters: "é" is written
            // as 7, 2, C3 A9.
            const QByteArray utf8 = std::get<QString>(s).toUtf8();
            out.append(static_cast<char>(TagString));
            if (!writeSize(out, static_cast<std::size_t>(utf8.size()))) {
                return false;
            }
            out.append(utf8);
            return true;
        }
        case Kind::ByteList:
            return writeTypedList(out, TagByteList, std::get<std::vector<std::uint8_t>>(s));
        case Kind::Int32List:
            return writeTypedList(out, TagInt32List, std::get<std::vector<std::int32_t>>(s));
        case Kind::Int64List:
            return writeTypedList(out, TagInt64List, std::get<std::vector<std::int64_t>>(s));
        case Kind::Float32List:
            return writeTypedList(out, TagFloat32List, std::get<std::vector<float>>(s));
        case Kind::Float64List:
            return writeTypedList(out, TagFloat64List, std::get<std::vector<double>>(s));
        case Kind::List: {
            const auto& list = std::get<EncodableList>(s);
            out.append(static_cast<char>(TagList));
            if (!writeSize(out, list.size())) {
                return false;
            }
            // Elements carry their own tags, so one list can mix kinds: a list of null and true is
            // 12, 2, 0, 1.
            for (const auto& item : list) {
                if (!writeValue(out, item, depth + 1)) {
                    return false;
                }
            }
            return true;
        }
        case Kind::Map: {
            const auto& map = std::get<EncodableMap>(s);
            out.append(static_cast<char>(TagMap));
            if (!writeSize(out, map.size())) {
                return false;
            }
            // The size counts pairs, and each key is followed directly by its value. A map from
            // the int32 1 to true is 13, 1, then 3, 1, 0, 0, 0 for the key and 1 for the value.
            for (std::size_t i = 0; i < map.size(); ++i) {
                if (!writeValue(out, map.keyAt(i), depth + 1) || !writeValue(out, map.valueAt(i), depth + 1)) {
                    return false;
                }
            }
            return true;
        }
    }
    return false;
}

// On success pos stands just after the value, ready for the next read, which is how lists, maps
// and the method codec walk through several values. After a failure pos may be anywhere inside the
// value and must not be used to continue.
std::optional<EncodableValue> StandardMessageCodec::readValue(const QByteArray& in, qsizetype& pos, int depth) {
    if (depth > maxDepth) {
        return std::nullopt;
    }
    std::uint8_t tag = 0;
    // Input that ends early is caught here too, for instance when a list holds fewer elements than
    // it claims.
    if (!readRaw(in, pos, tag)) {
        return std::nullopt;
    }
    switch (tag) {
        case TagNull:
            return EncodableValue();
        case TagTrue:
            return EncodableValue(true);
        case TagFalse:
            return EncodableValue(false);
        case TagInt32: {
            std::int32_t v = 0;
            return readRaw(in, pos, v) ? std::optional<EncodableValue>(EncodableValue(v)) : std::nullopt;
        }
        case TagInt64: {
            std::int64_t v = 0;
            return readRaw(in, pos, v) ? std::optional<EncodableValue>(EncodableValue(v)) : std::nullopt;
        }
        case TagFloat64: {
            double v = 0;
            return readRaw(in, pos, v) ? std::optional<EncodableValue>(EncodableValue(v)) : std::nullopt;
        }
        case TagString: {
            std::size_t size = 0;
            // readSize must come first, as it moves pos to the text and so sets what counts as
            // left. A size of zero gives an empty string, not null.
            if (!readSize(in, pos, size) || size > static_cast<std::size_t>(in.size() - pos)) {
                return std::nullopt;
            }
            // Invalid UTF-8 does not fail here; Qt puts replacement characters in its place. That
            // is why pos advances by the byte size and not by the length of the text.
            QString text = QString::fromUtf8(in.constData() + pos, static_cast<qsizetype>(size));
            pos += static_cast<qsizetype>(size);
            return EncodableValue(std::move(text));
        }
        case TagByteList:
            return readTypedList<std::uint8_t>(in, pos);
        case TagInt32List:
            return readTypedList<std::int32_t>(in, pos);
        case TagInt64List:
            return readTypedList<std::int64_t>(in, pos);
        case TagFloat32List:
            return readTypedList<float>(in, pos);
        case TagFloat64List:
            return readTypedList<double>(in, pos);
        case TagList: {
            std::size_t count = 0;
            // Every element takes at least one byte, which bounds a forged count.
            if (!readSize(in, pos, count) || count > static_cast<std::size_t>(in.size() - pos)) {
                return std::nullopt;
            }
            // No reserve: the count is the sender's claim, and nested lists
            // each claiming the bytes left would ask for gigabytes. The list
            // grows only by elements actually read.
            EncodableList list;
            for (std::size_t i = 0; i < count; ++i) {
                // One unreadable element rejects the whole list, so the caller does not get a
                // shortened one.
                auto item = readValue(in, pos, depth + 1);
                if (!item) {
                    return std::nullopt;
                }
                list.push_back(std::move(*item));
            }
            return EncodableValue(std::move(list));
        }
        case TagMap: {
            std::size_t count = 0;
            // A pair takes at least two bytes, one tag for the key and one for the value, so 7
            // bytes left allow at most 3 pairs.
            if (!readSize(in, pos, count) || count > static_cast<std::size_t>(in.size() - pos) / 2) {
                return std::nullopt;
            }
            EncodableMap map;
            for (std::size_t i = 0; i < count; ++i) {
                auto key = readValue(in, pos, depth + 1);
                if (!key) {
                    return std::nullopt;
                }
                auto value = readValue(in, pos, depth + 1);
                if (!value) {
                    return std::nullopt;
                }
                map.append(std::move(*key), std::move(*value));
            }
            return EncodableValue(std::move(map));
        }
        // An unknown tag says nothing about the length of its payload, so it cannot be skipped and
        // the message is refused.
        default:
            return std::nullopt;
    }
}

std::optional<QByteArray> StandardMessageCodec::encode(const EncodableValue& value) {
    QByteArray out;
    // A failure deep inside a value leaves its beginning in out, so the buffer is dropped rather
    // than returned.
    if (!writeValue(out, value)) {
        return std::nullopt;
    }
    return out;
}

std::optional<EncodableValue> StandardMessageCodec::decode(const QByteArray& message) {
    // An encoded null is the single byte 0, so null has two accepted forms.
    if (message.isEmpty()) {
        return EncodableValue();
    }
    qsizetype pos = 0;
    auto value = readValue(message, pos);
    // The value must fill the message exactly: 0, 0 is a complete null with one byte left over,
    // and is refused.
    if (!value || pos != message.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace zivo::engine
