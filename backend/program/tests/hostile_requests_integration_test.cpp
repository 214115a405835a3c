#include <gtest/gtest.h>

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
        expectStillServing();
    }
}

TEST_F(HostileRequests, NoteIdsBeyond64BitsAreInvalid) {
    ASSERT_EQ(backend_->post("/notes/save", nlohmann::json{{"title", "Keep"}, {"body", "me"}}).status, 200);
    for (const char* body : {R"({"id":18446744073709551615})", R"({"id":9223372036854775808,"title":"t"})"}) {
        for (const char* target : {"/notes/delete", "/notes/save"}) {
            const auto answer = backend_->raw(jsonPost(target, body));
            EXPECT_EQ(answer.status, 400) << target << " " << body;
            EXPECT_EQ(answer.error(), "Invalid request") << target << " " << body;
        }
    }
    EXPECT_EQ(backend_->get("/state").json["notes"].size(), 1u);
}

}  // namespace
}  // namespace zivo::testing
