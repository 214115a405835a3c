#include "backend/shell/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "testing/backend/temporary_folder.h"

namespace zivo::shell {
namespace {

class SnapshotTest : public ::testing::Test {
protected:
    SnapshotTest() {
        snapshot_.addPart("names", "names", [this](store::Database& db) {
            ++builds_;
            if (whileReading_) whileReading_();
            nlohmann::json names = nlohmann::json::array();
            auto rows = db.prepare("SELECT name FROM names ORDER BY id");
            while (rows.step()) names.push_back(rows.text("name"));
            return names;
        });
    }
    ~SnapshotTest() override { std::filesystem::remove_all(folder_); }

    static store::SchemaRegistry schema() {
        store::SchemaRegistry registry;
        registry.add("names", [](store::Database& db) {
            db.execute("CREATE TABLE IF NOT EXISTS names (id INTEGER PRIMARY KEY, name TEXT NOT NULL)");
        });
        return registry;
    }

    nlohmann::json answered() {
        store::Database db = store_.connect();
        const Reply reply = snapshot_.reply(db);
        EXPECT_EQ(reply.contentType, "application/json");
        return nlohmann::json::parse(reply.body());
    }

    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-snapshot");
    store::Store store_{folder_ / store::kDatabaseFileName, schema()};
    Snapshot snapshot_{store_};
    std::atomic<int> builds_{0};
    std::function<void()> whileReading_;  // runs inside each read of the part
};

TEST_F(SnapshotTest, AnswersShareOnePictureUntilTheNextCommit) {
    EXPECT_EQ(answered(), (nlohmann::json{{"names", nlohmann::json::array()}}));
    answered();
    EXPECT_EQ(builds_, 1);

    store_.connect().run("INSERT INTO names (name) VALUES (?1)", "Ann");
    EXPECT_EQ(answered()["names"], nlohmann::json::array({"Ann"}));
    store::Database db = store_.connect();
    EXPECT_EQ(snapshot_.with(db, {{"reply", "Done"}}), (nlohmann::json{{"names", {"Ann"}}, {"reply", "Done"}}));
    EXPECT_EQ(builds_, 2);

    // A commit no writer has shown yet: the reader makes the picture.
    store_.connect().run("INSERT INTO names (name) VALUES (?1)", "Bo");
    EXPECT_EQ(nlohmann::json::parse(snapshot_.latest().body())["names"], nlohmann::json::array({"Ann", "Bo"}));
    EXPECT_EQ(builds_, 3);
}

// While a writer makes the next picture, a reader is answered the last one
// at once; the writer is answered one that holds its write.
TEST_F(SnapshotTest, AReaderIsAnsweredTheLastPictureWhileAWriterMakesTheNext) {
    answered();
    std::promise<void> entered;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::once_flag once;
    whileReading_ = [&] {
        std::call_once(once, [&] {
            entered.set_value();
            released.wait();
        });
    };
    nlohmann::json writerSaw;
    std::thread writer([&] {
        try {
            store::Database db = store_.connect();
            db.run("INSERT INTO names (name) VALUES (?1)", "Ann");
            writerSaw = nlohmann::json::parse(snapshot_.reply(db).body())["names"];
        } catch (const std::exception& failure) {
            ADD_FAILURE() << "writer: " << failure.what();
        }
    });
    entered.get_future().wait();
    auto reader = std::async(std::launch::async, [this] { return std::string(snapshot_.latest().body()); });
    const bool atOnce = reader.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    release.set_value();
    writer.join();
    EXPECT_TRUE(atOnce) << "the reader waited for the writer's picture";
    EXPECT_EQ(nlohmann::json::parse(reader.get())["names"], nlohmann::json::array());
    EXPECT_EQ(writerSaw, nlohmann::json::array({"Ann"}));
    EXPECT_EQ(nlohmann::json::parse(snapshot_.latest().body())["names"], nlohmann::json::array({"Ann"}));
}

// Inside a transaction the picture shows writes that may be rolled back; it
// must not outlive that answer.
TEST_F(SnapshotTest, APictureTakenInsideATransactionIsNotKept) {
    answered();
    {
        store::Database db = store_.connect();
        store::Transaction transaction(db);
        db.run("INSERT INTO names (name) VALUES (?1)", "Rolled back");
        EXPECT_EQ(snapshot_.with(db)["names"], nlohmann::json::array({"Rolled back"}));
    }
    EXPECT_EQ(answered()["names"], nlohmann::json::array());
}

// While a write that answers the picture is under way, a reader is answered
// the last picture instead of making one: that writer makes the next, with
// every commit before its own.
TEST_F(SnapshotTest, AReaderLeavesTheNextPictureToAWriterUnderWay) {
    answered();
    store_.connect().run("INSERT INTO names (name) VALUES (?1)", "Bo");
    std::promise<void> inside;
    std::promise<void> leave;
    const std::shared_future<void> left = leave.get_future().share();
    nlohmann::json writerSaw;
    std::thread writer([&] {
        try {
            const Reply reply = snapshot_.replyAfter([&](store::Database& db) {
                db.run("INSERT INTO names (name) VALUES (?1)", "Ann");
                inside.set_value();
                left.wait();
            });
            writerSaw = nlohmann::json::parse(reply.body())["names"];
        } catch (const std::exception& failure) {
            ADD_FAILURE() << "writer: " << failure.what();
        }
    });
    inside.get_future().wait();
    const std::string meanwhile(snapshot_.latest().body());
    leave.set_value();
    writer.join();
    EXPECT_EQ(nlohmann::json::parse(meanwhile)["names"], nlohmann::json::array());
    EXPECT_EQ(writerSaw, nlohmann::json::array({"Bo", "Ann"}));
    EXPECT_EQ(builds_, 2);
}

// Whoever commits and then asks for the picture sees their own write, however
// many writers commit and build at once.
TEST_F(SnapshotTest, EachWriterSeesItsOwnCommit) {
    std::atomic<int> missing{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 8; ++w) {
        // A failure is reported, not thrown: escaping its thread it would
        // end the whole test program.
        writers.emplace_back([&, w] {
            try {
                for (int i = 0; i < 25; ++i) {
                    const std::string name = std::to_string(w) + "/" + std::to_string(i);
                    store::Database db = store_.connect();
                    db.run("INSERT INTO names (name) VALUES (?1)", name);
                    const auto names = nlohmann::json::parse(snapshot_.reply(db).body())["names"];
                    if (std::find(names.begin(), names.end(), name) == names.end()) ++missing;
                }
            } catch (const std::exception& failure) {
                ADD_FAILURE() << "writer " << w << ": " << failure.what();
            }
        });
    }
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(answered()["names"].size(), 200u);
}

}  // namespace
}  // namespace zivo::shell
