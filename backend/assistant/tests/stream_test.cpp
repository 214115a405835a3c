/*
 * Runs the /assist/stream handler in-process against a database that cannot be opened and checks
 * that the stream still ends in one complete JSON line. The handler is looked up in the route
 * table, and its reply carries a producer that is then run into a sink gathering the text.
 */
#include <gtest/gtest.h>

#include "backend/assistant/assistant_routes.h"
#include "backend/store/store.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::assistant {
namespace {

class Collected : public zivo::shell::StreamSink {
public:
    // Chunks are joined as they arrive, so the checks see one text however the stream was split.
    bool write(std::string_view chunk) override {
        text += chunk;
        return true;
    }
    std::string text;
};

// A store that cannot be opened: the turn fails on the database.
TEST(AssistStream, DatabaseFailureEndsWithTheUnfinishedLine) {
    const auto dir = zivo::testing::makeTemporaryFolder("zivo-assistant-stream");
    // A folder now occupies the database file's path, and SQLite cannot open a folder as a
    // database.
    std::filesystem::create_directories(dir / "zivo.sqlite3");
    zivo::store::SchemaRegistry schema;
    zivo::shell::BackendContext context(dir, dir, false, 0, std::move(schema),
                                        [](const std::string&) { return std::optional<std::string>(); });
    zivo::shell::RouteTable routes;
    addAssistantRoutes(context, routes);

    const auto* handler = routes.find(zivo::shell::RouteTable::Method::Post, "/assist/stream");
    ASSERT_NE(handler, nullptr);
    const zivo::shell::Reply reply =
        (*handler)(zivo::shell::RouteRequest{"/assist/stream", Json{{"text", "make a note buy milk"}}});
    ASSERT_EQ(reply.kind, zivo::shell::Reply::Kind::Stream);
    EXPECT_EQ(reply.contentType, "application/x-ndjson");
    Collected sink;
    reply.producer(sink);

    ASSERT_FALSE(sink.text.empty());
    EXPECT_EQ(sink.text.back(), '\n');
    // The first line break must also be the last character; the emptiness check above keeps size()
    // - 1 from wrapping around.
    EXPECT_EQ(sink.text.find('\n'), sink.text.size() - 1) << "exactly one line";
    const Json line = Json::parse(sink.text);
    EXPECT_EQ(line["type"], "result");
    EXPECT_EQ(line["reply"], "I couldn’t finish that request.");
    EXPECT_EQ(line["ai_error"], true);
    EXPECT_TRUE(line["timing_ms"].is_number_integer());
    EXPECT_TRUE(line.contains("first_text_ms"));
    EXPECT_FALSE(line.contains("notes"));

    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zivo::assistant
