// The speech paths of the real program, against a fake voice service.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "testing/backend/backend_process.h"
#include "testing/backend/fake_voice_service.h"

namespace zivo::speech {
namespace {

using nlohmann::json;
using testing::FakeVoiceService;
using zivo::testing::BackendProcess;
using Kind = FakeVoiceService::Kind;

// Starts the real program with its voice service pointed at a fake one through the environment.
// Tests set the fake's answers, post to the program, and then compare its reply with what the fake
// was asked.
class SpeechPaths : public ::testing::Test {
protected:
    explicit SpeechPaths(bool withKey = true) : backend_(options(withKey)) {}

    BackendProcess::Options options(bool withKey) {
        BackendProcess::Options o;
        o.environment = {{"ZIVO_TEST_ELEVENLABS_BASE", fake_.base()}};
        if (withKey) o.environment.emplace_back("ELEVENLABS_API_KEY", "secret-test-key");
        return o;
    }

    // Must stay above backend_: options reads its address while backend_ is being constructed. It
    // is also destroyed later, so the program never outlives the service it talks to.
    FakeVoiceService fake_;
    BackendProcess backend_;
};

// Reads a streamed answer to its end: the bytes, and whether the server reset
// the connection instead of closing it cleanly.
struct StreamRead {
    std::string text;
    bool reset = false;
};

// Uses a bare socket because the way the connection ends is part of the result. If the connection
// cannot be made, the result is empty with reset false, which the caller's check of the status
// line catches.
StreamRead readStream(int port, const std::string& body) {
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A receive that waits longer than 20 seconds fails with an error other than ECONNRESET, so a
    // hanging server ends the loop but is not taken for a reset.
    timeval timeout{20, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    StreamRead read;
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return read;
    const std::string request = "POST /speech/stream HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                                "\r\n\r\n" + body;
    ::send(sock, request.data(), request.size(), MSG_NOSIGNAL);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
        if (n > 0) {
            read.text.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // An orderly close makes recv return 0 and leaves this false. errno is read before the
        // socket is closed, since that call could change it.
        read.reset = n < 0 && errno == ECONNRESET;
        break;
    }
    ::close(sock);
    return read;
}

// TEST_F constructs its fixture without arguments, so leaving out the key takes a class of its
// own.
class SpeechPathsWithoutKey : public SpeechPaths {
protected:
    SpeechPathsWithoutKey() : SpeechPaths(false) {}
};

TEST_F(SpeechPaths, StreamsPcmWithItsHeadersAndServesARepeatFromTheCache) {
    // Five bytes in two pieces: the second sample spans the border between them, and the fifth
    // byte is half a sample and is dropped, which leaves four.
    fake_.answer(Kind::pcm, {.contentType = "audio/pcm", .pieces = {"\x01\x02\x03", "\x04\x05"}});
    // The second round has to give the same bytes and headers as the first, while the count after
    // the loop shows that the service was asked only once.
    for (int i = 0; i < 2; ++i) {
        const auto answer = backend_.post("/speech/stream", json{{"text", "Hello there"}});
        ASSERT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.body, "\x01\x02\x03\x04");
        EXPECT_EQ(answer.header("content-type"), "audio/L16; rate=24000; channels=1");
        EXPECT_EQ(answer.header("x-zivo-sample-rate"), "24000");
        EXPECT_TRUE(answer.header("x-zivo-first-chunk-ms"));
        // Checks that the header is sent once, not merely that it has the right value.
        EXPECT_EQ(answer.headers.count("connection"), 1u);
        EXPECT_EQ(answer.header("connection"), "close");
        // The length is unknown when the headers go out, so the end of the connection marks the
        // end of the audio.
        EXPECT_FALSE(answer.header("content-length"));
    }
    EXPECT_EQ(fake_.count(Kind::pcm), 1);
    EXPECT_EQ(fake_.seen().front().key, "secret-test-key");
    // The key never reaches the log.
    EXPECT_EQ(backend_.standardError().find("secret-test-key"), std::string::npos);
    EXPECT_EQ(backend_.standardOutput().find("secret-test-key"), std::string::npos);
}

TEST_F(SpeechPaths, RefusalsAndFailuresAnswerTheirSentences) {
    // The two kinds fail with different statuses, so the sentence in a reply shows which kind its
    // path asked for: PCM for the stream, MP3 for the reply. Both reach the client as 502.
    fake_.answer(Kind::pcm, {.status = 429, .contentType = "application/json", .pieces = {"{}"}});
    fake_.answer(Kind::mp3, {.status = 401, .contentType = "application/json", .pieces = {"{}"}});
    struct Case {
        const char* path;
        json body;
        int status;
        const char* error;
    };
    const Case cases[] = {
        {"/speech/stream", {{"text", "Hi"}}, 502, "ElevenLabs quota or rate limit reached."},
        {"/speech/reply",
         {{"text", "Hi"}, {"voice", "male"}},
         502,
         "ElevenLabs rejected the key or voice permissions."},
        {"/speech/stream", {{"text", "Hi"}, {"voice", "robot"}}, 400, "Invalid request"},
        {"/speech/stream", {{"text", std::string(601, 'a')}}, 400, "Invalid request"},
        {"/speech/reply", {{"text", ""}}, 400, "Invalid request"},
        {"/speech/stream",
         {{"text", "Hi"}, {"private", true}},
         403,
         "Private speech sharing is disabled. Use the system voice."},
        {"/speech/alignment",
         {{"text", "Hi"}, {"private", true}},
         403,
         "Private speech sharing is disabled. Use the system voice."},
        {"/speech/buddy", {{"text", "Hi"}, {"voice", "female"}}, 400, "Unknown buddy voice"},
        {"/speech/alignment", {{"text", "Hi"}, {"voice", "female"}}, 404, "No timings cached"},
        {"/speech/alignment", {{"text", "Hi"}}, 404, "No timings cached"},
        {"/speech/live", {{"id", "nobody-has-this"}}, 404, "That answer is no longer being spoken."},
        {"/speech/live", {{"id", 7}}, 404, "That answer is no longer being spoken."},
    };
    // No setting has been changed yet, so the private rows also check that sharing private speech
    // starts switched off.
    for (const auto& c : cases) {
        const auto answer = backend_.post(c.path, c.body);
        EXPECT_EQ(answer.status, c.status) << c.path << " " << c.body.dump();
        EXPECT_EQ(answer.error(), c.error) << c.path << " " << c.body.dump();
    }
    // With private speech allowed, the gate opens.
    ASSERT_EQ(backend_.post("/speech/settings", json{{"allow_private_speech", true}}).status, 200);
    // The 502 comes from the fake's 429, so the request got past the 403 and as far as the voice
    // service.
    EXPECT_EQ(backend_.post("/speech/stream", json{{"text", "Hi"}, {"private", true}}).status, 502);
}

TEST_F(SpeechPaths, AnEndlessStreamIsCutAtItsBoundAndTheNextSentencePlays) {
    fake_.answer(Kind::pcm, [](const json& payload) {
        // Only this text gets the endless answer, so one fake can serve both the stream that is
        // cut and the ordinary one after it.
        const bool endless = payload.value("text", "") == "Hello there";
        return FakeVoiceService::Answer{
            .contentType = "audio/pcm", .pieces = {std::string(8192, '\x01')}, .endless = endless};
    });
    const auto started = std::chrono::steady_clock::now();
    const StreamRead cut = readStream(backend_.port(), json{{"text", "Hello there"}}.dump());
    // Ten seconds of 24 kHz 16-bit audio is the floor for a short text.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    ASSERT_EQ(cut.text.rfind("HTTP/1.1 200", 0), 0u) << cut.text.substr(0, 200);
    // The body starts four bytes after the position of the blank line that ends the headers.
    // "Hello there" has 11 characters, about two seconds of speech, so the floor of 480000 bytes
    // applies.
    EXPECT_LE(cut.text.size() - cut.text.find("\r\n\r\n") - 4, 10u * 48000u);
    // The 200 has already been sent and no length was announced, so a clean close would make the
    // shortened audio look complete. The reset is what tells the client that it failed.
    EXPECT_TRUE(cut.reset);
    EXPECT_NE(backend_.standardError().find("ElevenLabs did not return playable audio."), std::string::npos);

    // The program must go on serving after a cut; this answer is a single finite piece and arrives
    // whole.
    const auto next = backend_.post("/speech/stream", json{{"text", "Goodbye"}});
    ASSERT_EQ(next.status, 200);
    EXPECT_EQ(next.body, std::string(8192, '\x01'));
}

TEST_F(SpeechPaths, ABuddyMp3IsFollowedByItsTimings) {
    const json alignment = {{"characters", {"H", "i"}},
                            {"character_start_times_seconds", {0.0, 0.1}},
                            {"character_end_times_seconds", {0.1, 0.2}}};
    // The encoded audio decodes to the four bytes "ID3" and 0x04, which is where the content
    // length of 4 below comes from.
    fake_.answer(Kind::timed,
                 {.contentType = "application/json", .pieces = {testing::timedBody("SUQzBA==", alignment)}});
    const auto mp3 = backend_.post("/speech/buddy", json{{"text", "Hi"}, {"voice", ""}});
    ASSERT_EQ(mp3.status, 200) << mp3.body;
    EXPECT_EQ(mp3.header("content-type"), "audio/mpeg");
    EXPECT_EQ(mp3.header("content-length"), "4");
    EXPECT_EQ(mp3.body, std::string("ID3\x04"));

    // This request names no voice, so it has to resolve to the one used for the MP3 above, or the
    // cached timings would not be found.
    const auto timings = backend_.post("/speech/alignment", json{{"text", "Hi"}});
    ASSERT_EQ(timings.status, 200) << timings.body;
    EXPECT_EQ(timings.json, json({{"alignment", alignment}}));
    // Still one request: the timings came with the MP3 and were not fetched separately.
    EXPECT_EQ(fake_.count(Kind::timed), 1);
}

TEST_F(SpeechPaths, TheGreetingAndThePickerNeedNoText) {
    fake_.answer(Kind::mp3, {.contentType = "audio/mpeg", .pieces = {"MP3!"}});
    // Sharing private speech is off here, yet the greeting is not refused: its text is fixed by
    // the program and holds nothing of the user's.
    const auto greeting = backend_.post("/speech/greeting", json{{"private", true}});
    ASSERT_EQ(greeting.status, 200) << greeting.body;
    EXPECT_EQ(greeting.body, "MP3!");
    EXPECT_EQ(fake_.seen().front().payload["text"], "Hi! Hope you're having a lovely day.");

    const auto voices = backend_.get("/speech/buddy/voices");
    ASSERT_EQ(voices.status, 200);
    EXPECT_EQ(voices.json["default"], "buddy_george");
    ASSERT_EQ(voices.json["voices"].size(), 5u);
    EXPECT_EQ(voices.json["voices"][0], json({{"id", "buddy_george"},
                                              {"name", "George"},
                                              {"accent", "British"},
                                              {"description", "Warm, captivating storyteller"},
                                              {"gender", "male"},
                                              {"age", "middle_aged"},
                                              {"default", true}}));
    EXPECT_EQ(voices.json["voices"][4]["accent"], "Australian");
}

TEST_F(SpeechPathsWithoutKey, NothingIsSynthesisedWithoutAKey) {
    // Without a key a warm-up is answered with false, not with an error.
    EXPECT_EQ(backend_.post("/speech/prewarm", json{{"voice", "female"}}).json, json({{"warming", false}}));
    const auto answer = backend_.post("/speech/stream", json{{"text", "Hi"}});
    EXPECT_EQ(answer.status, 502);
    EXPECT_EQ(answer.error(), "ElevenLabs key is not configured on the backend.");
    // The missing key is noticed before any request is sent, so the fake has seen nothing.
    EXPECT_EQ(fake_.seen().size(), 0u);
}

// Uses no fixture, because the fixture would point the program at the fake on the loopback.
TEST(SpeechSwitch, AVoiceServiceOffTheLoopbackIsRefusedAtStart) {
    BackendProcess::Options o;
    o.environment = {{"ZIVO_TEST_ELEVENLABS_BASE", "https://example.com"}};
    // The program is expected to exit during its start, so waiting for it to become ready would
    // never succeed.
    o.waitUntilReady = false;
    BackendProcess backend(o);
    EXPECT_EQ(backend.waitForExit(), 1);
    // The message has to name the variable, so that whoever set it can tell which setting was
    // refused.
    EXPECT_NE(backend.standardError().find("ZIVO_TEST_ELEVENLABS_BASE"), std::string::npos);
}

}  // namespace
}  // namespace zivo::speech
