/*
 * Checks that the model client ends a stream by itself when the service never does. A loopback
 * server sends an opening text and then repeats a second one, so a client that waited for the end
 * of the body would hang. The tests cover a finished response, one event that never closes and
 * whole events without end.
 */
#include "backend/planner/model_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "backend/planner/model_failure.h"
#include "testing/backend/peak_memory.h"

namespace zivo::planner {
namespace {

using namespace std::chrono_literals;

// A model service on loopback whose stream the test writes.
class HostileModelService : public ::testing::Test {
protected:
    void SetUp() override {
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        // Listening blocks, so it gets its own thread. The wait below keeps a test from
        // connecting, or the teardown from stopping the server, before it runs.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        server_.stop();
        thread_.join();
    }
    ModelClient client() {
        return ModelClient("key", upstream::ServiceAddress{"http://127.0.0.1:" + std::to_string(port_)},
                           std::make_shared<upstream::UpstreamClient>());
    }
    // Serves `opening` once, then `after` again and again until the client goes.
    void streamForever(std::string opening, std::string after) {
        server_.Post("/v1/responses", [opening, after](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/event-stream",
                                             [opening, after](std::size_t offset, httplib::DataSink& sink) {
                                                 // The offset counts the bytes already sent, so only
                                                 // the first call finds 0 and sends the opening.
                                                 if (offset == 0) return sink.write(opening.data(), opening.size());
                                                 std::this_thread::sleep_for(10ms);
                                                 return sink.write(after.data(), after.size());
                                             });
        });
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(HostileModelService, TheStreamEndsAtItsFinalEventWhateverFollows) {
    streamForever("data: {\"type\":\"response.completed\",\"response\":{\"id\":\"r1\"}}\n\n", ": keep-alive\n\n");
    std::vector<std::string> types;
    client().stream(nlohmann::json::object(),
                    [&](const nlohmann::json& event) { types.push_back(event.value("type", "")); });
    EXPECT_EQ(types, std::vector<std::string>{"response.completed"});
}

TEST_F(HostileModelService, AnEndlessEventEndsTheStreamWithinItsBound) {
    // The JSON string is never closed and no blank line follows, so no event completes. At 64 KiB
    // a piece, 4 MiB are reached after about 64 pieces.
    streamForever("data: {\"type\":\"response.output_text.delta\",\"delta\":\"", std::string(64 * 1024, 'x'));
    const zivo::testing::PeakMemoryWatch memory;
    try {
        client().stream(nlohmann::json::object(), [](const nlohmann::json&) {});
        FAIL() << "an endless event was taken";
    } catch (const ModelFailure& failure) {
        EXPECT_EQ(failure.kind(), ModelFailure::Kind::unexpected);
    }
    EXPECT_LT(memory.grownBytes(), std::size_t{64} * 1024 * 1024);
}

TEST_F(HostileModelService, EventsWithoutEndEndTheStreamWithinItsBound) {
    std::string deltas;
    // Stops at the first whole event past the mark, so the repeated text doesn't break an event in
    // two.
    while (deltas.size() < 256 * 1024)
        deltas += "data: {\"type\":\"response.output_text.delta\",\"delta\":\"word \"}\n\n";
    streamForever(deltas, deltas);
    std::size_t words = 0;
    try {
        client().stream(nlohmann::json::object(), [&](const nlohmann::json&) { ++words; });
        FAIL() << "a stream without end was taken";
    } catch (const ModelFailure& failure) {
        EXPECT_EQ(failure.kind(), ModelFailure::Kind::unexpected);
    }
    EXPECT_GT(words, 0u);
    // One event is 61 bytes; the limit of 335,544 events therefore allows about 20 MB of stream.
    EXPECT_LT(words, std::size_t{16} * 1024 * 1024 / 50);
}

}  // namespace
}  // namespace zivo::planner
