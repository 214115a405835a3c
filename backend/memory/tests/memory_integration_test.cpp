/*
 * Drives the Memory routes through a backend process that each test starts for itself. The first
 * test follows one line from a post while Memory is off, through capture, listing, search and a
 * report without a model, to its deletion, so its steps depend on their order. The second sends
 * bad requests and expects status 400 with an exact sentence.
 */
#include <gtest/gtest.h>

#include "testing/backend/backend_process.h"

namespace zivo::testing {
namespace {

using nlohmann::json;

TEST(MemoryApi, CaptureListSearchAndDelete) {
    BackendProcess backend;
    auto state = backend.get("/memory/state");
    ASSERT_EQ(state.status, 200) << state.body;
    EXPECT_EQ(state.json["capturing"], false);
    // Memory starts switched off, so this post is answered with a reason and the line is not kept:
    // the day below lists one segment, not two.
    EXPECT_EQ(backend.post("/memory/segment", json{{"text", "send the invoice to sam"}}).json["reason"], "off");

    state = backend.post("/memory/settings", json{{"enabled", true}});
    EXPECT_EQ(state.json["settings"]["asked"], true);
    EXPECT_EQ(state.json["capturing"], true);
    auto saved = backend.post("/memory/segment", json{{"text", "send the invoice to sam"}, {"app", "Mail"}});
    EXPECT_EQ(saved.json["saved"], true) << saved.body;

    // With no day in the body the answer covers today, as the check on its day below shows.
    const auto day = backend.post("/memory/day", json::object());
    ASSERT_EQ(day.json["segments"].size(), 1u) << day.body;
    EXPECT_EQ(day.json["segments"][0]["app"], "Mail");
    EXPECT_EQ(day.json["day"], state.json["today"]);
    EXPECT_EQ(backend.post("/memory/search", json{{"query", "the invoice"}}).json["segments"].size(), 1u);

    // No model is wired into this build: the report says so and keeps the line.
    const auto report = backend.post("/memory/report", json::object());
    EXPECT_EQ(report.json["reason"], "no_key") << report.body;
    EXPECT_EQ(report.json["state"]["unreported"], 1);

    const auto removed = backend.post("/memory/delete", json{{"scope", "all"}});
    EXPECT_EQ(removed.json["removed"], 1);
    EXPECT_EQ(removed.json["segments_today"], 0);
}

TEST(MemoryApi, RefusalsAnswer400WithTheirSentence) {
    BackendProcess backend;
    struct Case {
        const char* path;
        json body;
        const char* sentence;
    };
    // The two item cases show the order of the checks: item 1 does not exist, yet a wrong status
    // is reported first, and the missing item only once the status is valid.
    const Case cases[] = {
        {"/memory/settings", {{"retention_days", 3}}, "Keep 1, 7 or 30 days."},
        {"/memory/settings", {{"colour", "red"}}, "Unknown Memory setting: colour"},
        {"/memory/day", {{"day", "yesterday"}}, "Which day?"},
        {"/memory/search", {{"query", " "}}, "Search for what?"},
        {"/memory/item", {{"id", 1}, {"status", "gone"}}, "Choose done, removed or open."},
        {"/memory/item", {{"id", 1}, {"status", "done"}}, "That point is gone."},
        {"/memory/delete", {{"scope", "segment"}}, "Which line?"},
        {"/memory/segment", {{"text", nullptr}}, "Send the heard text."},
    };
    backend.post("/memory/settings", json{{"enabled", true}});
    for (const auto& c : cases) {
        const auto answer = backend.post(c.path, c.body);
        EXPECT_EQ(answer.status, 400) << c.path;
        EXPECT_EQ(answer.error(), c.sentence) << c.path;
    }
    // An unknown path answers 404, unlike a known path with a bad body.
    EXPECT_EQ(backend.post("/memory/forget", json::object()).status, 404);
}

}  // namespace
}  // namespace zivo::testing
