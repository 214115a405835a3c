/*
 * Checks over real HTTP what the backend lets in, how it routes, and what it does with keys at
 * start. The ApiGate tests share one process, started before the first of them and deleted after
 * the last, so a note stored by one would be seen by the others. The ApiVersion tests each start
 * their own, because the data folder has to be filled before the program runs. Requests with wrong
 * or missing headers are sent as raw text, the plain ones through get and post.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fstream>

#include "testing/backend/backend_process.h"

namespace zivo::testing {
namespace {

class ApiGate : public ::testing::Test {
protected:
    static void SetUpTestSuite() { backend_ = new BackendProcess(); }
    static void TearDownTestSuite() {
        delete backend_;
        backend_ = nullptr;
    }

    // The port is known only once the backend runs, so the line is built on each call and not kept
    // as a constant.
    static std::string hostLine() { return "Host: 127.0.0.1:" + std::to_string(backend_->port()) + "\r\n"; }

    static BackendProcess* backend_;
};

BackendProcess* ApiGate::backend_ = nullptr;

TEST_F(ApiGate, PostGateStatusesAndSentences) {
    struct Case {
        const char* name;
        std::string headers;  // after the request line and Host
        std::string body;
        int status;
        const char* error;  // "" for a success
    };
    const std::string json = "Content-Type: application/json\r\n";
    // The length 1048577 is one byte over 1 MiB (1048576), and no body follows it, so the refusal
    // has to come from the header alone. The last body is exactly 31 bytes long; change its text
    // and the length must change too.
    const Case cases[] = {
        {"wrong type", "Content-Type: text/plain\r\nContent-Length: 2\r\n", "{}", 415, "Use application/json"},
        {"no type", "Content-Length: 2\r\n", "{}", 415, "Use application/json"},
        {"missing length", json, "", 400, "Invalid request size"},
        {"zero length", json + "Content-Length: 0\r\n", "", 400, "Invalid request size"},
        {"too large", json + "Content-Length: 1048577\r\n", "", 400, "Invalid request size"},
        {"non-integer length", json + "Content-Length: 12abc\r\n", "{}", 400, "Invalid request"},
        {"invalid JSON", json + "Content-Length: 5\r\n", "{oops", 400, "Invalid request"},
        {"array", json + "Content-Length: 2\r\n", "[]", 400, "Use a JSON object"},
        {"charset accepted", "Content-Type: application/json; charset=utf-8\r\nContent-Length: 31\r\n",
         R"({"allow_private_speech": false})", 200, ""},
    };
    for (const auto& c : cases) {
        const auto answer =
            backend_->raw("POST /speech/settings HTTP/1.1\r\n" + hostLine() + c.headers + "\r\n" + c.body);
        EXPECT_EQ(answer.status, c.status) << c.name;
        // For the accepted case this also checks that the answer carries no error text.
        EXPECT_EQ(answer.error(), c.error) << c.name;
        EXPECT_EQ(answer.header("content-type"), "application/json") << c.name;
    }
}

TEST_F(ApiGate, ForeignHostOrAnyOriginIsForbidden) {
    const std::string port = std::to_string(backend_->port());
    // Each request breaks one rule and keeps the others, so a 403 points at that rule. The missing
    // Host is sent as HTTP/1.0, since HTTP/1.1 itself demands the header. The Origin on the POST
    // is the backend's own address, and it is refused all the same.
    const std::pair<const char*, std::string> refused[] = {
        {"rebinding name", "GET /state HTTP/1.1\r\nHost: attacker.example:" + port + "\r\n\r\n"},
        {"other port", "GET /state HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n"},
        {"no host", "GET /state HTTP/1.0\r\n\r\n"},
        {"origin on GET", "GET /state HTTP/1.1\r\n" + hostLine() + "Origin: null\r\n\r\n"},
        {"origin on POST", "POST /notes/save HTTP/1.1\r\n" + hostLine() + "Origin: http://127.0.0.1:" + port +
                               "\r\nContent-Type: application/json\r\nContent-Length: 16\r\n\r\n"
                               "{\"title\":\"evil\"}"},
    };
    for (const auto& [name, request] : refused) {
        const auto answer = backend_->raw(request);
        EXPECT_EQ(answer.status, 403) << name;
        EXPECT_EQ(answer.error(), "Forbidden") << name;
    }
    // This holds only while no test of this fixture saves a note in the shared backend; one that
    // does would make it depend on the order of the tests.
    EXPECT_TRUE(backend_->get("/state").json["notes"].empty()) << "the refused POST stored a note";
    EXPECT_EQ(backend_->raw("GET /state HTTP/1.1\r\nHost: localhost:" + port + "\r\n\r\n").status, 200);
}

TEST_F(ApiGate, RoutingIsExactAndOnlyGetAndPost) {
    EXPECT_EQ(backend_->get("/state").status, 200);
    // A query, a trailing slash, an unknown path and a POST path asked with GET all get the same
    // 404, so a wrong method isn't told apart from a wrong path.
    for (const char* target : {"/state?fresh=1", "/state/", "/nowhere", "/notes/save"}) {
        const auto answer = backend_->get(target);
        EXPECT_EQ(answer.status, 404) << target;
        EXPECT_EQ(answer.error(), "Not found") << target;
    }
    EXPECT_EQ(backend_->post("/state", nlohmann::json::object()).status, 404);
    EXPECT_EQ(backend_->post("/notes/save?x=1", nlohmann::json{{"title", "t"}}).status, 404);
    const auto put = backend_->raw("PUT /state HTTP/1.1\r\n" + hostLine() +
                                   "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    EXPECT_EQ(put.status, 404);
    EXPECT_EQ(put.error(), "Not found");
}

TEST(ApiVersion, TellsVersionFolderAndOnlyWhetherKeysAreSet) {
    const auto folder = makeTemporaryFolder("zivo-version");
    BackendProcess::Options options;
    options.dataDir = folder / "data";
    std::filesystem::create_directories(options.dataDir);
    {
        // The inner block closes the stream, so the key is on disk before the backend starts.
        std::ofstream env(options.dataDir / ".env");
        env << "OPENAI_API_KEY=\"sk-test-secret-value\"\n";
    }
    BackendProcess backend(options);
    const auto answer = backend.get("/version");
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json["version"], "1.2.0");
    EXPECT_EQ(answer.json["build"], "dev");
    EXPECT_EQ(answer.json["full"], "1.2.0+dev");
    EXPECT_EQ(answer.json["frozen"], false);
    EXPECT_EQ(answer.json["pid"], backend.pid());
    EXPECT_EQ(answer.json["data_dir"], options.dataDir.string());
    EXPECT_EQ(std::filesystem::path(answer.json["executable"].get<std::string>()).filename(), "zivo-backend");
    EXPECT_EQ(answer.json["keys"], nlohmann::json({{"openai", true}, {"elevenlabs", false}}));
    // Searches the whole body and not just "keys", so the key can't turn up under another member
    // either.
    EXPECT_EQ(answer.body.find("sk-test"), std::string::npos);
    backend.stop();
    std::filesystem::remove_all(folder);
}

// Keys and cached audio an older install left open to others are closed at
// start, as the data folder is.
TEST(ApiVersion, LooseKeysAndCachedAudioAreTightenedAtStart) {
    const auto folder = makeTemporaryFolder("zivo-modes");
    BackendProcess::Options options;
    options.dataDir = folder / "data";
    std::filesystem::create_directories(options.dataDir / "audio");
    std::ofstream(options.dataDir / ".env") << "OPENAI_API_KEY=sk-test\n";
    std::ofstream(options.dataDir / "audio" / "a.mp3") << "MP3";
    for (const char* name : {".env", "audio", "audio/a.mp3"}) {
        // The modes are set explicitly because the umask decides what newly created files get.
        ASSERT_EQ(::chmod((options.dataDir / name).c_str(), 0755), 0);
    }
    BackendProcess backend(options);
    for (const char* name : {".env", "audio", "audio/a.mp3"}) {
        struct stat info {};
        ASSERT_EQ(::stat((options.dataDir / name).c_str(), &info), 0);
        // From 0755 the bits of group and others are gone, while the owner's stay as they were:
        // 0755 becomes 0700, for the files as for the folder.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << name;
    }
    backend.stop();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zivo::testing
