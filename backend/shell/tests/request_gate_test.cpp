/*
 * Checks the tests a request passes before any route sees it. The header check and the caller
 * check give an optional refusal, where nullopt means the request may go on, while parsing a body
 * gives either the JSON object or a refusal. The last test covers the host and length checks on
 * their own, with an address, port and limit chosen by the caller.
 */
#include "backend/shell/request_gate.h"

#include <gtest/gtest.h>

namespace zivo::shell {
namespace {

using Header = std::optional<std::string>;

struct HeaderCase {
    const char* name;
    Header contentType;
    Header contentLength;
    std::optional<GateRefusal> expected;
};

// The type is judged before the size, so a request wrong in both gets 415. For the length, a whole
// number out of range, even one too large for 64 bits, is a bad size, while text that is no whole
// number is an invalid request. A missing length counts as 0 and is a bad size, but an empty one
// is invalid.
TEST(PostGate, HeadersAreCheckedInOrder) {
    const GateRefusal wrongType{415, "Use application/json"};
    const GateRefusal badSize{400, "Invalid request size"};
    const GateRefusal invalid{400, "Invalid request"};
    const HeaderCase cases[] = {
        {"plain json", "application/json", "2", std::nullopt},
        {"charset parameter", "application/json; charset=utf-8", "2", std::nullopt},
        {"blanks around the type", "  application/json ;x", "2", std::nullopt},
        {"text/plain", "text/plain", "2", wrongType},
        {"missing type", std::nullopt, "2", wrongType},
        {"type before size", "text/plain", std::nullopt, wrongType},
        {"json suffix is not json", "application/json-patch", "2", wrongType},
        {"missing length counts as 0", "application/json", std::nullopt, badSize},
        {"zero", "application/json", "0", badSize},
        {"largest allowed", "application/json", "1048576", std::nullopt},
        {"one too many", "application/json", "1048577", badSize},
        {"negative", "application/json", "-5", badSize},
        {"huge integer", "application/json", "99999999999999999999999", badSize},
        {"not an integer", "application/json", "abc", invalid},
        {"fraction", "application/json", "1.5", invalid},
        {"empty length", "application/json", "", invalid},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkPostHeaders(c.contentType, c.contentLength), c.expected) << c.name;
    }
}

TEST(PostGate, BodyMustBeAJsonObject) {
    EXPECT_EQ(std::get<nlohmann::json>(parsePostBody(R"({"a":1})")), nlohmann::json({{"a", 1}}));
    // Valid JSON of another kind is told to use an object; text that does not parse, including a
    // byte that is not UTF-8 and an empty body, is an invalid request.
    const std::pair<const char*, GateRefusal> refused[] = {
        {"[1,2]", {400, "Use a JSON object"}},          {"\"text\"", {400, "Use a JSON object"}},
        {"null", {400, "Use a JSON object"}},           {"{not json", {400, "Invalid request"}},
        {"{\"a\":\"\xff\"}", {400, "Invalid request"}}, {"", {400, "Invalid request"}},
    };
    for (const auto& [body, refusal] : refused) {
        auto result = parsePostBody(body);
        ASSERT_TRUE(std::holds_alternative<GateRefusal>(result)) << body;
        EXPECT_EQ(std::get<GateRefusal>(result), refusal) << body;
    }
}

TEST(PostGate, BodiesNestedTooDeeplyAreRefused) {
    // An object holding lists `depth` levels deep in all.
    const auto nested = [](std::size_t depth) {
        // The object itself is one level, so depth 3 gives {"a":[[]]}, with two lists inside it.
        return R"({"a":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    // The limit is exclusive: one level below kMaxBodyDepth passes, and kMaxBodyDepth itself is
    // refused.
    EXPECT_TRUE(std::holds_alternative<nlohmann::json>(parsePostBody(nested(kMaxBodyDepth - 1))));
    const GateRefusal invalid{400, "Invalid request"};
    // At depth 130000 the body is 260004 bytes, well below the 1048576 that the header check lets
    // through, so the depth check has to stop it.
    for (std::size_t depth : {kMaxBodyDepth, std::size_t{130000}}) {
        auto result = parsePostBody(nested(depth));
        ASSERT_TRUE(std::holds_alternative<GateRefusal>(result)) << depth;
        EXPECT_EQ(std::get<GateRefusal>(result), invalid) << depth;
    }
    // Brackets inside a text do not nest.
    EXPECT_TRUE(std::holds_alternative<nlohmann::json>(parsePostBody(R"({"a":")" + std::string(5000, '[') + "\"}")));
}

TEST(CallerCheck, OnlyLoopbackHostsWithoutOrigin) {
    const int port = 8766;
    // The host name is compared without regard to case, but the port must be present and equal to
    // the server's own.
    EXPECT_EQ(checkCaller("127.0.0.1:8766", false, port), std::nullopt);
    EXPECT_EQ(checkCaller("localhost:8766", false, port), std::nullopt);
    EXPECT_EQ(checkCaller("LocalHost:8766", false, port), std::nullopt);
    const GateRefusal forbidden{403, "Forbidden"};
    for (const char* host :
         {"evil.example:8766", "127.0.0.1:8767", "127.0.0.1", "localhost", "127.0.0.1.evil.example:8766", ""}) {
        EXPECT_EQ(checkCaller(std::string(host), false, port), forbidden) << host;
    }
    EXPECT_EQ(checkCaller(std::nullopt, false, port), forbidden);
    // A true second argument refuses the request even though the host is right.
    EXPECT_EQ(checkCaller("127.0.0.1:8766", true, port), forbidden);
}

TEST(GatePieces, HostAndLengthForAnotherServer) {
    // Blanks around the host are ignored, but a missing port is not filled in.
    EXPECT_TRUE(hostIs(std::string(" 192.168.1.20:8767 "), "192.168.1.20", 8767));
    EXPECT_FALSE(hostIs(std::string("192.168.1.20"), "192.168.1.20", 8767));
    EXPECT_FALSE(hostIs(std::string("rebound.example:8767"), "192.168.1.20", 8767));
    EXPECT_FALSE(hostIs(std::nullopt, "192.168.1.20", 8767));
    // The limit is inclusive: 4096 passes and 4097 does not. A missing or unreadable length counts
    // as not within it.
    EXPECT_TRUE(contentLengthWithin(std::string("4096"), 4096));
    EXPECT_FALSE(contentLengthWithin(std::string("4097"), 4096));
    EXPECT_FALSE(contentLengthWithin(std::nullopt, 4096));
    EXPECT_FALSE(contentLengthWithin(std::string("4k"), 4096));
}

}  // namespace
}  // namespace zivo::shell
