// New mail the rules are unsure of is sorted by the model fake, through the
// real zivo-backend and the planner's client.
#include <gtest/gtest.h>

#include <chrono>

#include "testing/backend/backend_process.h"
#include "testing/backend/fake_model_server.h"

namespace zivo::program {
namespace {

using nlohmann::json;
using planner::testing::FakeModelServer;
using planner::testing::ScriptedAnswer;
using zivo::testing::BackendProcess;

// Seconds since the epoch on the wall clock, with the fraction kept, because a mail's date is
// compared with real time and a steady clock has no fixed starting point.
double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The items are dumped to text and carried inside a message, since the model's answer is JSON held
// in a string and not a nested object. Each answer built here also reports 120 input and 30 output
// tokens, which the usage figures at the end of the test add up.
ScriptedAnswer sorted(const json& items) {
    return ScriptedAnswer::response(json::array({planner::testing::message(json{{"items", items}}.dump())}),
                                    {{"input_tokens", 120}, {"output_tokens", 30}});
}

// The fake hands out its scripted answers in the order they were queued, so the first one must
// suit the mail check and the second the preview. Another model call placed between them would
// take the wrong answer.
TEST(MailSorting, UnsureMailIsSortedByTheModelAndCounted) {
    FakeModelServer model;
    model.script(sorted(json::array({{{"n", 0},
                                      {"label", "important"},
                                      {"reason", "A friend asks about dinner"},
                                      {"summary", "Pat asks about dinner"},
                                      {"reminder", nullptr}}})));
    // Numbering starts again at 0 for each request, so the only message of the preview is n 0 as
    // well.
    model.script(sorted(json::array({{{"n", 0},
                                      {"label", "promo"},
                                      {"reason", "A newsletter"},
                                      {"summary", "Weekly news"},
                                      {"reminder", nullptr}}})));
    BackendProcess::Options options;
    // The base address sends the backend's model calls to the fake, and the key makes the helper
    // count as ready. The fake is declared before the process, so it is destroyed after it and
    // outlives every call.
    options.environment = {{"ZIVO_TEST_OPENAI_BASE", model.base()}, {"OPENAI_API_KEY", "sk-test"}};
    BackendProcess zivo(std::move(options));

    auto answer = zivo.post("/mail/check", json{{"apple", json::array()}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    // An empty mail list costs no model call, so the counter still stands at 0. This is the
    // baseline for the count of 1 checked further down.
    EXPECT_EQ(answer.json["state"]["ai"], json({{"today", 0}, {"cap", 150}, {"ready", true}}));

    const double now = nowSeconds();
    // The two messages take different paths. The dinner mail is left to the model, while the
    // failed payment becomes important without it, as the single recorded request shows.
    answer = zivo.post("/mail/check", json{{"apple", json::array({{{"id", "m1"},
                                                                   {"sender", "Pat <pat@x.org>"},
                                                                   {"subject", "Dinner?"},
                                                                   {"snippet", "Are you free"},
                                                                   {"date", now - 60}},
                                                                  {{"id", "m2"},
                                                                   {"sender", "Bank <alerts@bank.com>"},
                                                                   {"subject", "Payment failed"},
                                                                   {"date", now - 60}}})}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    // This must stop the test on failure, because both entries are indexed next.
    ASSERT_EQ(answer.json["new_important"].size(), 2u) << answer.body;
    // The order of the two entries is not part of the contract, so the dinner mail is found by its
    // key, which is the source, a bar and the message id.
    const json& dinner = answer.json["new_important"][0]["key"] == "apple:mail|m1" ? answer.json["new_important"][0]
                                                                                   : answer.json["new_important"][1];
    EXPECT_EQ(dinner["source"], "ai");
    EXPECT_EQ(dinner["summary"], "Pat asks about dinner");
    // Two mails became important but only one was sent to the model, and the counter follows the
    // latter.
    EXPECT_EQ(answer.json["state"]["ai"]["today"], 1);

    const auto requests = model.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/v1/responses");
    EXPECT_EQ(requests[0].authorization, "Bearer sk-test");
    EXPECT_EQ(requests[0].body["model"], "gpt-5-nano");
    // An exact match proves that the bank mail was not sent along and that the snippet travels
    // under "start". It also fixes the order of the fields, so reordering them in the prompt
    // breaks this test.
    EXPECT_EQ(requests[0].body["input"],
              "Messages, one JSON object per line:\n"
              R"({"n":0,"from":"Pat <pat@x.org>","subject":"Dinner?","start":"Are you free"})");

    // The preview takes messages in another shape, with from_email and no id, and its snippet
    // carries markup.
    const auto preview =
        zivo.post("/mail/classify", json{{"messages", json::array({{{"from_email", "news@y.org"},
                                                                    {"subject", "Weekly"},
                                                                    {"snippet", "<p>This&nbsp;week</p>"}}})}});
    ASSERT_EQ(preview.status, 200) << preview.body;
    EXPECT_EQ(preview.json["results"], json::array({{{"subject", "Weekly"},
                                                     {"label", "promo"},
                                                     {"reason", "A newsletter"},
                                                     {"source", "ai"},
                                                     {"summary", "Weekly news"}}}));
    // The last recorded request is the preview's, and its tags must be gone before the text
    // reaches the model.
    EXPECT_EQ(model.requests().back().body["input"].get<std::string>().find("<p>"), std::string::npos);

    const auto status = zivo.get("/assistant/status");
    // Previews count against the same daily cap as real checks: one call each makes 2.
    EXPECT_EQ(status.json["usage"]["mail_ai"], json({{"today", 2}, {"cap", 150}}));
    // Each answered call's usage lands in the planner's usage table.
    EXPECT_EQ(status.json["usage"]["today"]["requests"], 2);
    // Two answers of 120 input tokens each give 240.
    EXPECT_EQ(status.json["usage"]["today"]["input_tokens"], 240);
    EXPECT_EQ(zivo.post("/mail/classify", json{{"messages", json::array()}}).error(), "Send 1 to 20 messages");
    // The key was in use for the whole run, so this covers the log of every request above.
    EXPECT_EQ(zivo.standardError().find("sk-test"), std::string::npos);
}

}  // namespace
}  // namespace zivo::program
