// GET /state is answered from the last committed picture at once, over HTTP,
// while saves wait for a commit that the test holds back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "backend/notes/notes_module.h"
#include "backend/program/program_routes.h"
#include "backend/shell/backend_context.h"
#include "backend/shell/http_server.h"
#include "backend/shell/request_handler.h"
#include "backend/shell/route_table.h"
#include "backend/store/writer_queue.h"
#include "testing/backend/backend_process.h"

namespace zivo::program {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr int kWriters = 8;

// Registers the tables of the notes alone, which is all that the saves in this test write to.
store::SchemaRegistry notesSchema() {
    store::SchemaRegistry schema;
    notes::backendModule().addTables(schema);
    return schema;
}

// The notes' routes and the program's own, served on a free loopback port.
class ReadsUnderWriters : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the folder and port exist before the
    // context that takes them. The handler is given the route table while it is still empty; the
    // routes are filled in here, before any request can arrive.
    ReadsUnderWriters()
        : port_(zivo::testing::freeLoopbackPort()),
          context_(folder_, folder_, false, port_, notesSchema()),
          handler_(routes_, port_, nullptr),
          server_(handler_, nullptr, nullptr) {
        notes::backendModule().addRoutes(context_, routes_);
        addProgramRoutes(context_, routes_);
    }

    // Binding happens here and not in the constructor because a fatal assertion returns from its
    // function, which a constructor does not allow. The thread starts only once the port is held.
    void SetUp() override {
        ASSERT_EQ(server_.bind("127.0.0.1", port_), shell::HttpServer::BindResult::Bound);
        serving_ = std::thread([this] { server_.serve(); });
    }

    // Stopping makes serve return, so the join can finish before the server and handler are
    // destroyed. If binding failed, no thread was started and there is nothing to join.
    ~ReadsUnderWriters() override {
        server_.stop();
        if (serving_.joinable()) serving_.join();
        std::filesystem::remove_all(folder_);
    }

    zivo::testing::HttpAnswer get(const std::string& target) const {
        return zivo::testing::rawHttp(port_, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                                                 "\r\nConnection: close\r\n\r\n");
    }

    // The request is written by hand, and the length counts the bytes of the dumped text, as HTTP
    // requires.
    zivo::testing::HttpAnswer save(const json& note) const {
        const std::string body = note.dump();
        return zivo::testing::rawHttp(port_, "POST /notes/save HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                                                 "\r\nContent-Type: application/json\r\nContent-Length: " +
                                                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }

    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-reads-under-writers");
    int port_;
    shell::BackendContext context_;
    shell::RouteTable routes_;
    shell::Handler handler_;
    shell::HttpServer server_;
    std::thread serving_;
};

TEST_F(ReadsUnderWriters, StateAnswersTheLastCommitWhileSavesWaitForTheirs) {
    const auto first = save({{"title", "Committed"}, {"body", "before"}});
    ASSERT_EQ(first.status, 200);

    // Declared outside the block on purpose: a future from std::async waits for its task when
    // destroyed. If an assertion inside returns early, the held transaction goes first, and the
    // saves can then finish.
    std::vector<std::future<zivo::testing::HttpAnswer>> writers;
    {
        // Holding the write turn holds back every save's commit.
        store::Database holder = context_.connect();
        store::Transaction held(holder);
        // The queue is looked up by the database's file name, so this is the same queue the
        // server's saves wait in.
        store::WriterQueue& queue = store::WriterQueue::of(sqlite3_db_filename(holder.handle(), "main"));
        for (int w = 0; w < kWriters; ++w) {
            // The async policy gives each save its own thread; a deferred one would not run until
            // get is called. The number is captured by value because the loop moves on.
            writers.push_back(std::async(std::launch::async, [this, w] {
                return save({{"title", "Waiting " + std::to_string(w)}, {"body", "after"}});
            }));
        }
        // The writers' group is then waiting for its commit.
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (queue.waiting() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
        // One entry stands for the whole group, so the count is 1 and not 8 while the saves are
        // held back.
        ASSERT_EQ(queue.waiting(), 1u) << "the saves never reached their commit";

        auto reader = std::async(std::launch::async, [this] { return get("/state"); });
        ASSERT_EQ(reader.wait_for(3s), std::future_status::ready) << "GET /state waited for the writers' commit";
        const auto during = reader.get();
        EXPECT_EQ(during.status, 200);
        // The first save's answer and GET /state serve the same picture, so the bodies must match
        // byte for byte, with none of the waiting notes in them.
        EXPECT_EQ(during.body, first.body);
        // A wait of zero only polls. That no save has finished shows the read really overtook
        // them.
        for (const auto& writer : writers) EXPECT_NE(writer.wait_for(0s), std::future_status::ready);
    }

    // Each save is answered a picture that holds it; readers then see them all.
    for (int w = 0; w < kWriters; ++w) {
        // The block above has ended and released the write turn, so this get returns once the
        // save's group is committed.
        const auto answer = writers[static_cast<std::size_t>(w)].get();
        ASSERT_EQ(answer.status, 200);
        const json& notes = answer.json["notes"];
        EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [w](const json& note) {
            return note["title"] == "Waiting " + std::to_string(w);
        })) << answer.body;
    }
    // The note saved first and the eight waiting ones make 9.
    EXPECT_EQ(get("/state").json["notes"].size(), 1u + kWriters);
}

}  // namespace
}  // namespace zivo::program
