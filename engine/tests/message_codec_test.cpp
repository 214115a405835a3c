/*
 * Checks that the message codec gives back what it was given and refuses what it should. Values go
 * through encode and decode and are compared by kind and content, while handmade byte strings go
 * to decode alone and must yield an empty result. Two tests guard resources as well: one bounds
 * the memory that false element counts can cost, using AllocationCounter, and one bounds nesting
 * in both directions. The last test covers the typed readers of EncodableValue without any
 * encoding.
 */
#include "engine/standard_message_codec.h"
#include "engine/tests/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zivo::engine;
using Kind = EncodableValue::Kind;

namespace {

struct RoundTripCase {
    const char* name;
    EncodableValue value;
    Kind kind;
};

// Pairs each value with the kind expected after decoding. The samples include edges such as empty
// strings and lists, an int64 beyond 32 bits (1 << 40), and a string of 70000 characters, whose
// length does not fit in 16 bits.
std::vector<RoundTripCase> roundTripCases() {
    return {
        {"null", EncodableValue(), Kind::Null},
        {"true", EncodableValue(true), Kind::Bool},
        {"false", EncodableValue(false), Kind::Bool},
        {"int32", EncodableValue(std::int32_t{-123456}), Kind::Int32},
        {"int64", EncodableValue(std::int64_t{1} << 40), Kind::Int64},
        {"double", EncodableValue(3.25), Kind::Float64},
        {"infinity", EncodableValue(std::numeric_limits<double>::infinity()), Kind::Float64},
        {"string", EncodableValue(QStringLiteral("Grüße, buddy ☀")), Kind::String},
        {"empty string", EncodableValue(QString()), Kind::String},
        {"long string", EncodableValue(QString(70000, QChar('x'))), Kind::String},
        {"bytes", EncodableValue(std::vector<std::uint8_t>{0, 1, 254, 255}), Kind::ByteList},
        {"int32 list", EncodableValue(std::vector<std::int32_t>{-1, 0, 7}), Kind::Int32List},
        {"int64 list", EncodableValue(std::vector<std::int64_t>{std::int64_t{1} << 50, -2}), Kind::Int64List},
        {"float32 list", EncodableValue(std::vector<float>{1.5f, -2.25f}), Kind::Float32List},
        {"float64 list", EncodableValue(std::vector<double>{0.5, 100.125, -3}), Kind::Float64List},
        {"empty float64 list", EncodableValue(std::vector<double>{}), Kind::Float64List},
        {"list", EncodableValue(EncodableList{1, QStringLiteral("a"), EncodableValue(), true}), Kind::List},
        {"map", EncodableValue(EncodableMap{{"b", 1}, {"a", EncodableList{2.5}}, {"c", EncodableMap{{"x", false}}}}),
         Kind::Map},
    };
}

}  // namespace

TEST(MessageCodec, EveryKindRoundTripsAsItself) {
    for (const auto& c : roundTripCases()) {
        SCOPED_TRACE(c.name);
        const auto encoded = StandardMessageCodec::encode(c.value);
        ASSERT_TRUE(encoded.has_value());
        const auto decoded = StandardMessageCodec::decode(*encoded);
        ASSERT_TRUE(decoded.has_value());
        // Compared before the content, so that a failure tells a changed type apart from a changed
        // value.
        EXPECT_EQ(decoded->kind(), c.kind);
        EXPECT_EQ(*decoded, c.value);
    }
}

TEST(MessageCodec, MapKeepsInsertionOrderAndNonStringKeys) {
    EncodableMap map;
    // zeta goes in before alpha, with a number between them, so a map that sorted its keys would
    // fail the checks below.
    map.set(QStringLiteral("zeta"), 1);
    map.set(std::int32_t{7}, QStringLiteral("seven"));
    map.set(QStringLiteral("alpha"), 2);
    const auto decoded = StandardMessageCodec::decode(*StandardMessageCodec::encode(map));
    ASSERT_TRUE(decoded && decoded->asMap());
    // Refers into decoded, which has to stay alive while m is used.
    const EncodableMap& m = *decoded->asMap();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(*m.keyAt(0).asString(), "zeta");
    EXPECT_EQ(m.keyAt(1), EncodableValue(std::int32_t{7}));
    EXPECT_EQ(*m.keyAt(2).asString(), "alpha");
}

TEST(MessageCodec, MalformedInputDecodesToNothing) {
    // The first two cases are this good message made 3 bytes shorter and 1 byte longer, so length
    // alone is what makes them wrong. A decoder has to use up the input exactly.
    const QByteArray valid = *StandardMessageCodec::encode(EncodableMap{{"points", std::vector<double>{1, 2, 3}}});
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"truncated", valid.left(valid.size() - 3)},
        {"trailing byte", valid + QByteArray(1, '\0')},
        {"unknown tag", QByteArray(1, char(99))},
        {"int64 cut short", QByteArray::fromHex("0401020304")},
        {"string longer than message", QByteArray::fromHex("07ff00000010") + "abc"},
        {"float64 list with forged count", QByteArray::fromHex("0bffffffff7f") + QByteArray(16, '\0')},
        {"list with forged count", QByteArray::fromHex("0cfeffff00")},
        {"map missing value", QByteArray::fromHex("0d0100")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(StandardMessageCodec::decode(c.bytes).has_value());
    }
}

TEST(MessageCodec, ForgedListCountsCostNoMemoryBeyondWhatIsRead) {
    // Nested lists, each claiming as many elements as there are bytes left,
    // over a megabyte of bytes that are no value at all.
    const qsizetype padding = 1 << 20;
    const int levels = 100;
    QByteArray forged;
    for (int level = 0; level < levels; ++level) {
        // Each level takes 6 bytes: two single bytes and a 4-byte count. The count equals the
        // bytes that follow it, so comparing it with the remaining input does not expose it. The
        // outermost of 100 levels claims 1048576 + 99 * 6 = 1049170 elements, the innermost
        // 1048576.
        const auto left = std::uint32_t(padding + (levels - level - 1) * 6);
        forged.append(char(12)).append(char(255)).append(reinterpret_cast<const char*>(&left), sizeof left);
    }
    forged.append(QByteArray(padding, char(99)));

    // Created after the message is built, so that only what decode allocates is counted.
    zivo::testing::AllocationCounter counter;
    EXPECT_FALSE(StandardMessageCodec::decode(forged).has_value());
    // The limit is 65536 bytes. Reserving even one byte for each claimed element of a single level
    // would take over a million, so reserving by the claimed count fails here.
    EXPECT_LT(counter.bytes(), std::size_t(64 * 1024));
}

TEST(MessageCodec, NestingBeyondTheLimitIsRefusedBothWays) {
    EncodableValue deep;
    for (int i = 0; i < StandardMessageCodec::maxDepth + 2; ++i) {
        // Each pass wraps the value in one more list: after two passes it is a list holding a list
        // holding null. The loop ends two levels past maxDepth.
        deep = EncodableValue(EncodableList{deep});
    }
    EXPECT_FALSE(StandardMessageCodec::encode(deep).has_value());

    // A forged message of nested one-element lists must not exhaust the stack.
    QByteArray forged;
    for (int i = 0; i < 100000; ++i) {
        // Two bytes open one level, so 200000 bytes describe 100000 nested lists. The depth limit
        // has to apply while reading, before recursion gets that far.
        forged.append(char(12)).append(char(1));
    }
    forged.append(char(0));
    EXPECT_FALSE(StandardMessageCodec::decode(forged).has_value());
}

TEST(EncodableValueReaders, BoolIsNeverANumberAndTypedListsStayDistinct) {
    EXPECT_FALSE(EncodableValue(true).asNumber().has_value());
    // Integers of both widths and doubles read as a double. Bools and numeric strings do not, and
    // the number 1 does not read as a bool.
    EXPECT_EQ(EncodableValue(std::int32_t{3}).asNumber(), 3.0);
    EXPECT_EQ(EncodableValue(std::int64_t{4}).asNumber(), 4.0);
    EXPECT_EQ(EncodableValue(2.5).asNumber(), 2.5);
    EXPECT_FALSE(EncodableValue(QStringLiteral("1")).asNumber().has_value());
    EXPECT_FALSE(EncodableValue(1).asBool().has_value());

    const EncodableValue floats32(std::vector<float>{1.0f, 2.0f});
    // The list readers return null for another element type instead of converting: a float32 list
    // is neither a float64 list nor a general list.
    EXPECT_EQ(floats32.asFloat64List(), nullptr);
    EXPECT_EQ(floats32.asList(), nullptr);
    EXPECT_NE(floats32.asFloat32List(), nullptr);
}
