/*
 * Runs a real server on a loopback port and checks what its clients receive byte by byte. The
 * fixture adds the routes, binds, and serves on a thread of its own, while each test talks to it
 * through plain sockets. Log lines and the end of the endless stream come back from the server's
 * side through strings guarded by one mutex. A second fixture repeats the set-up with tight
 * limits, for slow clients and for too many connections. One test needs no server and checks the
 * format of an access log line alone.
 */
#include "backend/shell/http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <mutex>
#include <thread>

#include "testing/backend/backend_process.h"

namespace zivo::shell {
namespace {

// The server in this process with a few rows of each answer kind, for what
// only the wire shows: headers, streaming, gate before the body, logging.
class HttpServerTest : public ::testing::Test {
protected:
    // The handler keeps a reference to routes_, so the rows SetUp adds later are seen by it.
    explicit HttpServerTest(ServerLimits limits = {})
        : port_(testing::freeLoopbackPort()),
          handler_(routes_, port_, [this](const std::string& line) { remember(trace_, line); }),
          server_(
              handler_, [this](const std::string& line) { remember(access_, line); },
              [this](const std::string& line) { remember(trace_, line); }, limits) {}

    // All rows are in before the serving thread starts, so no lookup overlaps a change of the
    // route maps.
    void SetUp() override {
        routes_.addGet("/json", [](const RouteRequest&) { return Reply::ofJson({{"ok", true}}); });
        routes_.addPost("/bytes", [](const RouteRequest&) {
            // The explicit length 3 keeps the zero byte and what follows it; built from the
            // literal alone, the string would end after its first byte.
            return Reply::ofBytes("audio/pcm", std::string("\x01\x00\x02", 3), {{"X-Zivo-Sample-Rate", "24000"}});
        });
        routes_.addPost("/stream", [](const RouteRequest& request) {
            const int lines = request.body.value("lines", 3);
            return Reply::ofStream("application/x-ndjson", {{"Cache-Control", "no-cache"}}, [lines](StreamSink& sink) {
                for (int i = 0; i < lines; ++i) {
                    sink.write(nlohmann::json{{"n", i}}.dump() + "\n");
                }
            });
        });
        routes_.addPost("/endless", [this](const RouteRequest&) {
            return Reply::ofStream("application/x-ndjson", {}, [this](StreamSink& sink) {
                int refusedAt = -1;
                // Each round offers 4097 bytes and then pauses 2 ms. All 400 rounds make about 1.6
                // MB over at least 0.8 s, which gives a closed connection time to show up as a
                // refused write.
                for (int i = 0; i < 400 && refusedAt < 0; ++i) {
                    if (!sink.write(std::string(4096, 'x') + "\n")) refusedAt = i;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                // Once refused, later chunks are dropped without error.
                const bool laterDropped = !sink.write("late\n");
                std::lock_guard lock(mutex_);
                streamEnd_ = refusedAt >= 0 && laterDropped ? "client gone" : "never noticed";
            });
        });
        ASSERT_EQ(server_.bind("127.0.0.1", port_), HttpServer::BindResult::Bound);
        thread_ = std::thread([this] { server_.serve(); });
    }

    // join waits for serve to return, so the server has to be told to stop first.
    void TearDown() override {
        server_.stop();
        thread_.join();
    }

    // Both logs share the mutex, as lines are written while the test thread reads. Each line gets
    // one newline, which lets a test count lines.
    void remember(std::string& into, const std::string& line) {
        std::lock_guard lock(mutex_);
        into += line + "\n";
    }

    std::string accessLog() {
        std::lock_guard lock(mutex_);
        return access_;
    }

    // The order of these members matters. port_ and routes_ come before handler_, which is built
    // from them, and handler_ before server_. Destruction runs the other way, so the mutex and the
    // strings that the log callbacks write to outlive the server.
    int port_;
    RouteTable routes_;
    std::mutex mutex_;
    std::string trace_;
    std::string access_;
    std::string streamEnd_;
    Handler handler_;
    HttpServer server_;
    std::thread thread_;

    testing::HttpAnswer raw(const std::string& request) { return testing::rawHttp(port_, request); }

    // Everything the server sends until it closes the connection.
    std::string rawText(const std::string& request) {
        const int sock = connectToServer();
        ::send(sock, request.data(), request.size(), MSG_NOSIGNAL);
        std::string text;
        char buffer[4096];
        // Ends when the server closes (0) or when recv fails (-1), which includes the receive
        // time-out. A request that leaves the connection open would therefore hold the test until
        // one of these happens.
        for (ssize_t n; (n = ::recv(sock, buffer, sizeof buffer, 0)) > 0;) text.append(buffer, std::size_t(n));
        ::close(sock);
        return text;
    }

    int connectToServer() const {
        const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A server that stays silent fails the test after 10 s per recv and does not hang it.
        timeval timeout{10, 0};
        ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the socket.
        EXPECT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return sock;
    }

    std::string hostLine() const { return "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n"; }

    // A well-formed JSON POST of `body` to `target`.
    std::string jsonPost(const std::string& target, const std::string& body) const {
        return "POST " + target + " HTTP/1.1\r\n" + hostLine() +
               "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
};

TEST_F(HttpServerTest, AConnectionServesRequestsUntilTheClientClosesIt) {
    const std::string request = "GET /json HTTP/1.1\r\n" + hostLine();
    // Both requests go out in one piece. The first says nothing about the connection, which in
    // HTTP/1.1 leaves it open; the second asks for the close that lets rawText return.
    const auto text = rawText(request + "\r\n" + request + "Connection: close\r\n\r\n");
    // The search starts at 1 to pass over the status line of the first answer, which begins at 0.
    const auto second = text.find("HTTP/1.1", 1);
    ASSERT_NE(second, std::string::npos) << text;
    const auto first = testing::parseHttpAnswer(text.substr(0, second));
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.header("content-type"), "application/json");
    EXPECT_EQ(first.header("content-length"), std::to_string(first.body.size()));
    EXPECT_EQ(first.json, nlohmann::json({{"ok", true}}));
    const auto last = testing::parseHttpAnswer(text.substr(second));
    EXPECT_EQ(last.status, 200);
    EXPECT_EQ(last.header("connection"), "close");
}

TEST_F(HttpServerTest, BytesKeepTheirTypeAndHeaders) {
    auto answer = raw(jsonPost("/bytes", "{}"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("content-type"), "audio/pcm");
    EXPECT_EQ(answer.header("x-zivo-sample-rate"), "24000");
    EXPECT_EQ(answer.body, std::string("\x01\x00\x02", 3));
}

TEST_F(HttpServerTest, StreamsLinesWithoutALength) {
    auto answer = raw(jsonPost("/stream", R"({"lines":3})"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("content-type"), "application/x-ndjson");
    EXPECT_EQ(answer.header("cache-control"), "no-cache");
    // With neither a length nor chunks, only the close of the connection tells the client where
    // the body ends.
    EXPECT_EQ(answer.header("connection"), "close");
    EXPECT_FALSE(answer.header("content-length"));
    EXPECT_FALSE(answer.header("transfer-encoding"));
    EXPECT_EQ(answer.body, "{\"n\":0}\n{\"n\":1}\n{\"n\":2}\n");
}

TEST_F(HttpServerTest, GateAnswersBeforeALargeBodyIsRead) {
    // The declared body is never sent: the answer must come from the headers alone.
    const std::string host = hostLine();
    auto tooLarge =
        raw("POST /stream HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nContent-Length: 5000000\r\n\r\n");
    EXPECT_EQ(tooLarge.status, 400);
    EXPECT_EQ(tooLarge.error(), "Invalid request size");
    // The unread body cannot be told from a next request.
    EXPECT_EQ(tooLarge.header("connection"), "close");
    auto wrongType =
        raw("POST /stream HTTP/1.1\r\n" + host + "Content-Type: text/plain\r\nContent-Length: 900000\r\n\r\n");
    EXPECT_EQ(wrongType.status, 415);
    EXPECT_EQ(wrongType.error(), "Use application/json");
}

TEST_F(HttpServerTest, RefusalsAreLoggedWithoutBodies) {
    // The query string makes the target match no row, hence the 404. The query is expected in the
    // log, the body is not.
    raw(jsonPost("/json?secret=1", R"({"note":"private text"})"));
    raw("GET /json HTTP/1.1\r\n" + hostLine() + "\r\n");  // 200: not logged
    raw("GET /json HTTP/1.1\r\nHost: evil.example\r\n\r\n");
    const std::string log = accessLog();
    EXPECT_NE(log.find("\"POST /json?secret=1 HTTP/1.1\" 404 "), std::string::npos) << log;
    EXPECT_NE(log.find("\"GET /json HTTP/1.1\" 403 21"), std::string::npos) << log;
    EXPECT_EQ(log.find("private text"), std::string::npos) << log;
    // Three requests but two newlines: one for the 404, one for the 403.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

TEST(AccessLogLineTest, ALongRequestLineIsCutAfterWholeCharactersAndSaysItsLength) {
    struct Case {
        std::string target;
        std::string kept;  // the end of what the line keeps of the target
    };
    const std::string start = "GET /" + std::string(245, 'a');  // 250 bytes
    // The full lengths include the 250 bytes of the start and 9 of " HTTP/1.1": 250 + 4096 + 9 =
    // 4355, and 250 + 5 + 4 + 4000 + 9 = 4268. In the second case the start and five b fill 255
    // bytes and the first é takes bytes 256 and 257, so a cut at 256 falls inside it and the kept
    // text ends at the last b.
    const std::vector<Case> cases{
        {std::string(4096, 'b'), "bbbbbb\u2026 (4355 bytes)\""},
        // "é" is two bytes; the one that straddles the cut is left out whole.
        {"bbbbb\u00e9\u00e9" + std::string(4000, 'c'), "abbbbb\u2026 (4268 bytes)\""},
    };
    for (const Case& c : cases) {
        const std::string line = accessLogLine("127.0.0.1", start + c.target + " HTTP/1.1", 404, "38");
        EXPECT_LT(line.size(), 360u) << line;
        EXPECT_NE(line.find(start), std::string::npos) << line;
        // The closing quote, status and size must follow the mark of the cut directly, so nothing
        // of the dropped rest may come between.
        EXPECT_NE(line.find(c.kept + " 404 38"), std::string::npos) << line;
    }
}

TEST_F(HttpServerTest, AStreamNoticesWhenTheClientGoesAway) {
    const int sock = connectToServer();
    const std::string request = jsonPost("/endless", "{}");
    ASSERT_EQ(::send(sock, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    char buffer[512];
    // Waiting for the first bytes makes sure the stream is running before the client goes away.
    ASSERT_GT(::recv(sock, buffer, sizeof buffer, 0), 0);
    ::close(sock);

    // Polls for up to about 5 s. The lock is let go before each sleep, or the stream could not
    // store its result.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard lock(mutex_);
            if (!streamEnd_.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard lock(mutex_);
    EXPECT_EQ(streamEnd_, "client gone");
}

TEST_F(HttpServerTest, ASecondServerCannotShareThePort) {
    RouteTable routes;
    // The logs may be null because this server is only bound and never serves.
    Handler handler(routes, port_, nullptr);
    HttpServer second(handler, nullptr, nullptr);
    EXPECT_EQ(second.bind("127.0.0.1", port_), HttpServer::BindResult::AddressInUse);
}

// Two connections at most, and a second to read a request.
class TightServerTest : public HttpServerTest {
protected:
    TightServerTest() : HttpServerTest({2, std::chrono::seconds(1), std::chrono::seconds(1)}) {}
};

TEST_F(TightServerTest, ASlowClientIsCutOffWhenItsRequestTimeRunsOut) {
    const int sock = connectToServer();
    const std::string request = "GET /json HTTP/1.1\r\n" + hostLine() + "X-Slow: abcdefghijklmnopqrstuvwxyz\r\n\r\n";
    const auto start = std::chrono::steady_clock::now();
    bool cutOff = false;
    // One byte every 100 ms would take 8 s for the whole request.
    for (char c : request) {
        if (::send(sock, &c, 1, MSG_NOSIGNAL) != 1) {
            cutOff = true;
            break;
        }
        char byte;
        // 0 means the server has closed the connection. -1 usually means that nothing has arrived
        // yet, so the loop goes on; the bytes of an answer are taken one per round until the close
        // is reached.
        if (::recv(sock, &byte, 1, MSG_DONTWAIT) == 0) {
            cutOff = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::close(sock);
    EXPECT_TRUE(cutOff);
    // 4 s lies well above the one-second limit, to allow for a slow machine, and well below the 8
    // s of the whole request.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST_F(TightServerTest, ConnectionsBeyondTheCapAreAnswered503) {
    const int first = connectToServer();
    const int second = connectToServer();
    // Gives the server time to take in both idle connections, which fill the cap of two. The pause
    // stays well below the one second after which a connection without a request is cut off.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto refused = raw("GET /json HTTP/1.1\r\n" + hostLine() + "\r\n");
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.error(), "The backend is busy. Try again in a moment.");
    ::close(first);
    ::close(second);
    int status = 0;
    // The server may need a moment to notice the closed connections, so the request is repeated up
    // to 50 times with 20 ms between. Each try asks for a close, so that it does not hold a place
    // itself.
    for (int i = 0; i < 50 && status != 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        status = raw("GET /json HTTP/1.1\r\n" + hostLine() + "Connection: close\r\n\r\n").status;
    }
    EXPECT_EQ(status, 200);
}

}  // namespace
}  // namespace zivo::shell
