/*
 * Runs the client against a real HTTP server on the loopback interface, in the same process but on
 * its own thread. Each fixture test registers a handler, sends requests through a fresh client and
 * checks the answer or the kind of error. Together they cover whole answers, streaming, connection
 * reuse, early stops, the size bound and both time-outs. Handlers that capture local variables run
 * on a server thread, so state they share with the test needs a lock.
 */
#include "backend/upstream/upstream_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "testing/backend/peak_memory.h"

namespace zivo::upstream {
namespace {

using namespace std::chrono_literals;

// A local service on a free port, served from a thread of its own.
class LocalService : public ::testing::Test {
protected:
    void SetUp() override {
        // Binding comes before the thread starts, so the port is known to the test and `url` can
        // use it at once.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    // Stopping the server makes the listening call return; the thread must then be joined, since
    // destroying a joinable std::thread ends the process.
    void TearDown() override {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// The request names no method and so goes out as the default POST. The handler sends the key it
// received back in a header of its own, which proves that request headers arrive.
TEST_F(LocalService, SendsTheRequestAndReadsTheWholeAnswer) {
    server_.Post("/v1/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 201;
        res.set_header("X-Seen-Key", req.get_header_value("xi-api-key"));
        res.set_content(req.body, "application/json");
    });
    UpstreamClient client;
    const Response answer =
        client.send({.url = url("/v1/echo"), .headers = {{"xi-api-key", "k1"}}, .body = R"({"a":1})"});
    EXPECT_EQ(answer.status, 201);
    EXPECT_EQ(answer.body, R"({"a":1})");
    // Stored names are in lower case and the lookup lowers its argument too, so this spelling
    // matches the `X-Seen-Key` that was sent.
    EXPECT_EQ(answer.header("X-SEEN-KEY"), "k1");
    EXPECT_EQ(answer.header("content-type"), "application/json");
    EXPECT_EQ(answer.header("missing"), std::nullopt);
}

// A 429 must come back with its status and body intact, so that the caller can decide what it
// means; an exception would lose both.
TEST_F(LocalService, AnHttpFailureStatusIsAnAnswerNotAnError) {
    server_.Get("/v1/limited", [](const httplib::Request&, httplib::Response& res) {
        res.status = 429;
        res.set_content("slow down", "text/plain");
    });
    UpstreamClient client;
    const Response answer = client.send({.method = "GET", .url = url("/v1/limited")});
    EXPECT_EQ(answer.status, 429);
    EXPECT_EQ(answer.body, "slow down");
}

// The first request has to open a connection and the second must find it idle in the cache. The
// third comes from another thread, which shows that the cache belongs to the client and not to a
// thread; the total therefore stays at one.
TEST_F(LocalService, KeepsConnectionsAliveAcrossRequests) {
    server_.Get("/ping", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    UpstreamClient client;
    EXPECT_FALSE(client.send({.method = "GET", .url = url("/ping")}).reusedConnection);
    EXPECT_TRUE(client.send({.method = "GET", .url = url("/ping")}).reusedConnection);
    std::thread other([&] { EXPECT_EQ(client.send({.method = "GET", .url = url("/ping")}).body, "ok"); });
    other.join();
    EXPECT_EQ(client.connectionsOpened(), 1);
}

// The second piece is only written once the client has handed the first one
// on, so the test would hang (and fail on its time-out) if the client waited
// for the whole answer.
TEST_F(LocalService, StreamsEachPieceAsItArrives) {
    std::mutex mutex;
    std::condition_variable changed;
    bool firstSeen = false;
    server_.Get("/stream", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("audio/L16", [&](size_t offset, httplib::DataSink& sink) {
            // The provider is called again until it reports that it is done, with `offset`
            // counting the bytes already written: 0 on the first call, 5 after "first".
            if (offset == 0) {
                sink.write("first", 5);
                return true;
            }
            std::unique_lock lock(mutex);
            // The wait is bounded, so a client that holds back the first piece makes the provider
            // give up after ten seconds instead of blocking the server for good.
            if (!changed.wait_for(lock, 10s, [&] { return firstSeen; })) return false;
            sink.write("second", 6);
            sink.done();
            return true;
        });
    });
    UpstreamClient client;
    std::vector<std::string> pieces;
    long headStatus = 0;
    const Response head = client.stream({.method = "GET", .url = url("/stream")}, {.onHead =
                                                                                       [&](const Response& r) {
                                                                                           headStatus = r.status;
                                                                                           return true;
                                                                                       },
                                                                                   .onData =
                                                                                       [&](std::string_view piece) {
                                                                                           // The view is copied into a string because the bytes
                                                                                           // belong to the transfer and are not kept after the
                                                                                           // callback.
                                                                                           pieces.emplace_back(piece);
                                                                                           // The flag is set under the same mutex the provider
                                                                                           // waits with, so the wake-up can't be missed between
                                                                                           // its check and its wait.
                                                                                           std::lock_guard lock(mutex);
                                                                                           firstSeen = true;
                                                                                           changed.notify_all();
                                                                                           return true;
                                                                                       }});
    EXPECT_EQ(headStatus, 200);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("content-type"), "audio/L16");
    // With a handler the pieces go only to `onData`; nothing is gathered in the response.
    EXPECT_TRUE(head.body.empty());
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], "first");
    EXPECT_EQ(pieces[1], "second");
}

TEST_F(LocalService, TheCallerCanStopReadingWithoutAnError) {
    server_.Get("/long", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain",
                                         [](size_t, httplib::DataSink& sink) { return sink.write("piece", 5); });
    });
    UpstreamClient client;
    int pieces = 0;
    // The handler returns true for pieces one and two and false for the third, so a count of
    // exactly 3 shows that nothing is delivered after the refusal. The service itself would go on
    // sending.
    client.stream({.method = "GET", .url = url("/long")}, {.onHead = [](const Response&) { return true; },
                                                           .onData = [&](std::string_view) { return ++pieces < 3; }});
    EXPECT_EQ(pieces, 3);

    bool dataSeen = false;
    // Refusing at the head must keep the body from `onData`, yet the returned response still
    // carries the status that was read before the refusal.
    const Response refused = client.stream(
        {.method = "GET", .url = url("/long")},
        {.onHead = [](const Response&) { return false; }, .onData = [&](std::string_view) { return dataSeen = true; }});
    EXPECT_EQ(refused.status, 200);
    EXPECT_FALSE(dataSeen);
}

// The handler sleeps for three seconds against a time-out of one. The connection itself succeeds,
// so it is the wait for the first byte that runs out, not the connect time-out.
TEST_F(LocalService, AServiceThatStopsAnsweringTimesOut) {
    server_.Get("/silent", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(3s);
        res.set_content("late", "text/plain");
    });
    UpstreamClient client;
    try {
        client.send({.method = "GET", .url = url("/silent"), .timeout = 1s});
        FAIL() << "no time-out";
    } catch (const UpstreamError& e) {
        EXPECT_EQ(e.kind(), UpstreamError::Kind::timeout);
    }
}

// A body that never ends, sent as fast as the client takes it.
void endlessBody(httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [](std::size_t, httplib::DataSink& sink) {
        static const std::string piece(64 * 1024, 'x');
        // The write fails once the client has closed the connection, and returning that result
        // ends the otherwise endless provider.
        return sink.write(piece.data(), piece.size());
    });
}

// The same bound has to hold whatever the status is, so an error answer is tried as well as a
// successful one.
TEST_F(LocalService, AnEndlessAnswerIsCutOffWithinItsBound) {
    server_.Get("/endless", [](const httplib::Request&, httplib::Response& res) { endlessBody(res); });
    server_.Get("/endless-error", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        endlessBody(res);
    });
    UpstreamClient client;
    for (const char* path : {"/endless", "/endless-error"}) {
        SCOPED_TRACE(path);
        // Created anew for each path, so that each pass is measured by itself.
        const zivo::testing::PeakMemoryWatch memory;
        try {
            client.send({.method = "GET", .url = url(path), .largestAnswer = 1024 * 1024});
            FAIL() << "an endless answer was taken";
        } catch (const UpstreamError& e) {
            EXPECT_EQ(e.kind(), UpstreamError::Kind::network);
        }
        // The limit is well above the 1 MiB the client may keep, since the server and its buffers
        // live in the same process.
        EXPECT_LT(memory.grownBytes(), std::size_t{64} * 1024 * 1024);
    }
}

// Two bytes every 100 ms keep the one-second idle time-out from firing, so only the limit of 1500
// ms on the whole request can end this stream.
TEST_F(LocalService, AStreamEndsAtItsWholeTimeEvenWhileBytesKeepComing) {
    server_.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/event-stream", [](std::size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(100ms);
            return sink.write(":\n", 2);
        });
    });
    UpstreamClient client;
    const auto started = std::chrono::steady_clock::now();
    try {
        client.stream(
            {.method = "GET", .url = url("/trickle"), .timeout = 1s, .wholeTimeout = 1500ms},
            {.onHead = [](const Response&) { return true; }, .onData = [](std::string_view) { return true; }});
        FAIL() << "the stream never ended";
    } catch (const UpstreamError& e) {
        EXPECT_EQ(e.kind(), UpstreamError::Kind::timeout);
    }
    // A generous ceiling: it tells a stream that was ended from one that ran on, without depending
    // on exact timing.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

// A port that was free a moment ago: nothing listens there.
int closedPort() {
    // The port in the address is left at zero, so the system picks a free one when binding;
    // reading the socket's name back reveals which. The socket never listens.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The first target fails while connecting, the second because its scheme isn't allowed. Both must
// surface as the same kind of error, which shows that a `file:` URL is never read.
TEST(UpstreamClient, NoServiceIsANetworkErrorAndOtherSchemesAreRefused) {
    UpstreamClient client;
    const int port = closedPort();
    for (const std::string& target :
         {"http://127.0.0.1:" + std::to_string(port) + "/", std::string("file:///etc/passwd")}) {
        try {
            client.send({.method = "GET", .url = target, .timeout = 2s});
            FAIL() << target;
        } catch (const UpstreamError& e) {
            EXPECT_EQ(e.kind(), UpstreamError::Kind::network) << target;
        }
    }
}

}  // namespace
}  // namespace zivo::upstream
