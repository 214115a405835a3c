/*
 * Checks the envelopes the method codec puts around calls and answers. Each is encoded, decoded
 * and compared with the original, and byte strings that are no proper envelope must decode to an
 * empty result instead of a partial one.
 */
#include "engine/standard_method_codec.h"

#include <gtest/gtest.h>

using namespace zivo::engine;

TEST(MethodCodec, CallRoundTrips) {
    const MethodCall call{QStringLiteral("setShape"),
                          EncodableMap{{"points", std::vector<double>{0, 0, 10, 0, 5, 8}}, {"inset", 2.0}}};
    const auto decoded = StandardMethodCodec::decodeCall(*StandardMethodCodec::encodeCall(call));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->method, call.method);
    EXPECT_EQ(decoded->arguments, call.arguments);
}

TEST(MethodCodec, EveryAnswerKindRoundTrips) {
    const MethodResponse cases[] = {
        MethodResponse::success(),
        MethodResponse::success(EncodableMap{{"dx", 0.5}, {"dy", -3.0}}),
        MethodResponse::error(QStringLiteral("bad-args"),
                              QStringLiteral("setCanvasSize needs positive width and height")),
        MethodResponse::error(QStringLiteral("failed"), QString(), EncodableList{1, 2}),
        MethodResponse::notImplemented(),
    };
    for (const auto& response : cases) {
        // Names the answer kind in a failure, since all the cases share the assertions below.
        SCOPED_TRACE(responseKindName(response.kind()));
        const auto envelope = StandardMethodCodec::encodeResponse(response);
        ASSERT_TRUE(envelope.has_value());
        const auto decoded = StandardMethodCodec::decodeResponse(*envelope);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, response);
    }
    // Not-implemented is the answer with no bytes at all, so an empty envelope is a valid answer
    // and has to decode back to it.
    EXPECT_TRUE(StandardMethodCodec::encodeResponse(MethodResponse::notImplemented())->isEmpty());
}

TEST(MethodCodec, MalformedMessagesDecodeToNothing) {
    // For a call, unlike for an answer, an empty message means nothing and is refused, as there is
    // no method name to read.
    EXPECT_FALSE(StandardMethodCodec::decodeCall(QByteArray()).has_value());
    // Method name that is not a string.
    EXPECT_FALSE(StandardMethodCodec::decodeCall(QByteArray::fromHex("030100000000")).has_value());
    EXPECT_FALSE(StandardMethodCodec::decodeResponse(QByteArray::fromHex("05")).has_value());
    EXPECT_FALSE(StandardMethodCodec::decodeResponse(QByteArray::fromHex("00")).has_value());
    EXPECT_FALSE(StandardMethodCodec::decodeResponse(QByteArray::fromHex("0103010000000000")).has_value());
}
