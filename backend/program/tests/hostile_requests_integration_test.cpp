/*
 * Sends malformed, oversized or misleading requests to one running backend and checks both the
 * refusal and that nothing was stored or broken. The tests share the process, so damage done by
 * one can show in a later one, and the notes they count are those of the whole fixture. Most
 * requests are raw text, because their headers, lengths or numbers have to reach the server
 * exactly as written.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "testing/backend/backend_process.h"

namespace zivo::testing {
namespace {

// Requests an attacker on this machine could send; each once took the backend
// down or got past a limit.
class HostileRequests : public ::testing::Test {
protected:
    static void SetUpTestSuite() { backend_ = new BackendProcess(); }
    static void TearDownTestSuite() {
        delete backend_;
        backend_ = nullptr;
    }

    static std::string hostLine() { return "Host: 127.0.0.1:" + std::to_string(backend_->port()) + "\r\n"; }

    // The length is taken from the body, so these requests are well framed and a refusal is about
    // their content.
    static std::string jsonPost(const std::string& target, const std::string& body) {
        return "POST " + target + " HTTP/1.1\r\n" + hostLine() +
               "Content-Type: application/json\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body;
    }

    static void expectStillServing() { EXPECT_EQ(backend_->get("/version").status, 200) << "the backend went down"; }

    static BackendProcess* backend_;
};

BackendProcess* HostileRequests::backend_ = nullptr;

TEST_F(HostileRequests, DeeplyNestedBodiesAreRefused) {
    // The brackets come to 1000000 bytes and the member around them adds a few more, still under
    // the 1048576 allowed. The refusal is therefore for the nesting, which is why "Invalid
    // request" is expected without "size".
    const std::size_t depth = 500000;
    const std::string nested = std::string(depth, '[') + std::string(depth, ']');
    // Each route copies the member it reads.
    const std::pair<const char*, const char*> routes[] = {
        {"/devices/set", "active"},
        {"/skills/save", "phrases"},
        {"/assistant", "pending"},
        {"/speech/settings", "allow_private_speech"},
    };
    for (const auto& [target, member] : routes) {
        const auto answer = backend_->raw(jsonPost(target, "{\"" + std::string(member) + "\":" + nested + "}"));
        EXPECT_EQ(answer.status, 400) << target;
        EXPECT_EQ(answer.error(), "Invalid request") << target;
        // Asked after each route, so that a crash is tied to the request just before it.
        expectStillServing();
    }
}

TEST_F(HostileRequests, ChunkedBodiesCannotPassTheSizeLimit) {
    // A note just over the limit in two chunks.
    const std::string chunk = std::string(R"({"title":"big","body":")") + std::string(1 << 20, 'x');
    char size[32];
    // Chunk sizes are written in hexadecimal. The opening text is 23 bytes and the filler 1048576,
    // so 1048599 bytes are announced as "100017".
    std::snprintf(size, sizeof size, "%zx", chunk.size());
    // The second chunk holds the 2 bytes that close the JSON, so the whole would be a valid note
    // if the size weren't checked.
    const std::string chunks = size + ("\r\n" + chunk) + "\r\n2\r\n\"}\r\n0\r\n\r\n";
    // States a length of 2 beside the chunked body: a check that trusted the header alone would
    // let the big note in.
    const std::string smallLength = "POST /notes/save HTTP/1.1\r\n" + hostLine() +
                                    "Content-Type: application/json\r\nConnection: close\r\n"
                                    "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                    chunks;
    const std::string noLength = "POST /notes/save HTTP/1.1\r\n" + hostLine() +
                                 "Content-Type: application/json\r\nConnection: close\r\n"
                                 "Transfer-Encoding: chunked\r\n\r\n" +
                                 chunks;
    for (const auto& request : {smallLength, noLength}) {
        const auto answer = backend_->raw(request);
        EXPECT_EQ(answer.status, 400);
        // Matches "Invalid request size" as well; which of the two sentences comes isn't fixed
        // here.
        EXPECT_THAT(answer.error(), ::testing::StartsWith("Invalid request"));
    }
    auto state = backend_->get("/state");
    for (const auto& note : state.json["notes"]) EXPECT_NE(note["title"], "big");
}

TEST_F(HostileRequests, RangeNeverCutsAnAnswer) {
    const auto whole = backend_->get("/state");
    const auto ranged = backend_->get("/state", {{"Range", "bytes=0-3"}});
    // A served range would be a 206 with 4 bytes. The bodies can be compared because nothing
    // changes the state between the two requests.
    EXPECT_EQ(ranged.status, 200);
    EXPECT_EQ(ranged.body, whole.body);
}

TEST_F(HostileRequests, TheGateReadsHeadersStrictly) {
    const std::string port = std::to_string(backend_->port());
    const std::string body = R"({"allow_private_speech":false})";
    // Stops short of the blank line, so that the case can add its Host and Content-Type before the
    // body.
    const std::string post =
        "POST /speech/settings HTTP/1.1\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n";
    std::string manyHeaders;
    for (int i = 0; i < 5000; ++i) manyHeaders += "X-Filler-" + std::to_string(i) + ": x\r\n";
    struct Case {
        const char* name;
        std::string request;
        int status;
        const char* error;
    };
    // The first Host is the right one, so the second alone causes the 400. An Origin without a
    // value still counts as present, and the media type is compared without regard to case.
    const Case cases[] = {
        {"two Host headers", "GET /state HTTP/1.1\r\n" + hostLine() + "Host: attacker.example\r\n\r\n", 400,
         "Invalid request"},
        {"empty Origin", "GET /state HTTP/1.1\r\n" + hostLine() + "Origin:\r\n\r\n", 403, "Forbidden"},
        {"media type in capitals", post + hostLine() + "Content-Type: Application/JSON\r\n\r\n" + body, 200, ""},
        {"thousands of headers", "GET /state HTTP/1.1\r\n" + hostLine() + manyHeaders + "\r\n", 400, "Invalid request"},
    };
    for (const auto& c : cases) {
        const auto answer = backend_->raw(c.request);
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(answer.error(), c.error) << c.name;
    }
    expectStillServing();
}

TEST_F(HostileRequests, NoteIdsBeyond64BitsAreInvalid) {
    ASSERT_EQ(backend_->post("/notes/save", nlohmann::json{{"title", "Keep"}, {"body", "me"}}).status, 200);
    // The ids are 2^64 - 1 and 2^63. Both fit an unsigned 64-bit number but not a signed one,
    // where they would wrap to negative ids. They are sent as text to keep the digits as they are.
    for (const char* body : {R"({"id":18446744073709551615})", R"({"id":9223372036854775808,"title":"t"})"}) {
        for (const char* target : {"/notes/delete", "/notes/save"}) {
            const auto answer = backend_->raw(jsonPost(target, body));
            EXPECT_EQ(answer.status, 400) << target << " " << body;
            EXPECT_EQ(answer.error(), "Invalid request") << target << " " << body;
        }
    }
    // Only the note saved above may exist: nothing was deleted or added, and the other tests of
    // this fixture store none.
    EXPECT_EQ(backend_->get("/state").json["notes"].size(), 1u);
}

}  // namespace
}  // namespace zivo::testing
