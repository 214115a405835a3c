/*
 * Runs whole reports against a scripted model and a real database. FakeModel hands out prepared
 * texts in turn and keeps the requests, while the fixture lets a test take the model away and
 * collects the usage that Memory passes on. A report gathers the unreported lines, makes one call
 * per batch of a day's lines, merges the answers into that day's items and marks the lines as
 * reported. Heard lines, settings and scripted outputs must therefore be in place before the
 * report is called.
 */
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "backend/memory/memory.h"
#include "backend/memory/memory_settings.h"
#include "backend/memory/report_batches.h"
#include "backend/memory/report_request.h"
#include "backend/memory/tests/memory_fixture.h"

namespace zivo::memory {
namespace {

using nlohmann::json;

// Answers the scripted outputs in turn; an empty script throws, as a service
// that cannot be reached does.
class FakeModel : public ReportModel {
public:
    ModelAnswer respond(const json& requestBody) override {
        // The request is stored before the script is checked, so a call that throws still shows up
        // in `requests`.
        requests.push_back(requestBody);
        if (outputs.empty()) throw std::runtime_error("unreachable");
        ModelAnswer answer{outputs.front(), {{"input_tokens", 100}, {"output_tokens", 20}}};
        outputs.pop_front();
        return answer;
    }
    std::deque<std::string> outputs;
    std::vector<json> requests;
};

class Report : public MemoryTest {
protected:
    // The callbacks read `model` and `keySet` through `this` at the time of the call. Both are
    // declared after `memory` and so are initialised later, which means Memory must not call them
    // while it is being constructed.
    Memory memory{[this]() -> std::shared_ptr<ReportModel> { return keySet ? model : nullptr; },
                  [this](store::Database&, const std::string& name, const json& usage) {
                      recorded.push_back({{"model", name}, {"usage", usage}});
                  }};
    std::shared_ptr<FakeModel> model = std::make_shared<FakeModel>();
    bool keySet = true;
    std::vector<json> recorded;
    double may3 = localTime(2026, 5, 3, 9, 15);
    double may4 = localTime(2026, 5, 4, 18);

    // Counts over all days, so a line left behind on May 3 shows as well as one on May 4.
    int unreported() {
        auto row = db.prepare("SELECT COUNT(*) AS n FROM memory_segments WHERE reported = 0");
        row.step();
        return static_cast<int>(row.integer("n"));
    }
};

TEST(ReportBatches, ByDayThenBySize) {
    const std::string big(7000, 'a');
    const auto batches = makeBatches({{1, "2026-05-03", big, 1},
                                      {2, "2026-05-04", "short", 2},
                                      {3, "2026-05-03", big, 3},
                                      {4, "2026-05-03", std::string(13000, 'b'), 4}});
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].segments.size(), 1u) << "a second 7000 would pass 12,000";
    EXPECT_EQ(batches[1].segments[0].id, 3);
    EXPECT_EQ(batches[2].segments[0].id, 4) << "an oversized line still goes, alone";
    EXPECT_EQ(batches[3].day, "2026-05-04");
}

TEST_F(Report, ReasonsBeforeAnyCallInTheirOrder) {
    EXPECT_EQ(memory.report(db, may4), json({{"ran", false}, {"reason", "nothing_new"}}));
    hear("send the invoice to sam", may3, may3);
    // Several reasons hold at once from here on, and each answer shows which one wins: off before
    // ai_off, and ai_off before no_key.
    keySet = false;
    saveSettings(db, {{"use_ai", false}});
    EXPECT_EQ(memory.report(db, may4)["reason"], "ai_off");
    saveSettings(db, {{"enabled", false}});
    EXPECT_EQ(memory.report(db, may4)["reason"], "off");
    saveSettings(db, {{"enabled", true}, {"use_ai", true}});
    EXPECT_EQ(memory.report(db, may4)["reason"], "no_key");
    EXPECT_TRUE(model->requests.empty());
}

TEST_F(Report, ReachedCapStopsWithEverythingUnreported) {
    hear("send the invoice to sam", may3, may3);
    saveSettings(db, {{"ai_daily_cap", 2}});
    // The count belongs to the day of the report, May 4, though the waiting line is from May 3; 2
    // used out of 2 leaves no call.
    db.run("INSERT INTO memory_ai (day, count) VALUES (?1, 2)", std::string("2026-05-04"));
    EXPECT_EQ(memory.report(db, may4),
              json({{"ran", false}, {"calls", 0}, {"added", 0}, {"updated", 0}, {"reason", "cap"}}));
    EXPECT_EQ(unreported(), 1);
    EXPECT_TRUE(model->requests.empty());
}

TEST_F(Report, EachDayIsOneCallMergedIntoThatDaysItems) {
    const auto a = hear("remember to send the invoice to sam", may3, may3);
    const auto b = hear("we agreed the launch is on friday", localTime(2026, 5, 4, 11), may4);
    const auto earlier = storeItem("2026-05-04", "decision", "Launch on Friday", 1, "open", "low");
    // The outputs must be scripted in day order: May 3 is sent first, then May 4, whose same_as 0
    // points at the stored decision.
    model->outputs = {json{{"items",
                            {{{"kind", "task"},
                              {"text", "Send the invoice to Sam"},
                              {"who", "Sam"},
                              {"due", nullptr},
                              {"importance", "high"},
                              {"source_segment_ids", {a}},
                              {"quote", "send the invoice"},
                              {"same_as", nullptr}}}}}
                          .dump(),
                      json{{"items",
                            {{{"kind", "decision"},
                              {"text", "Launch moved to Friday"},
                              {"who", nullptr},
                              {"due", "2026-05-08"},
                              {"importance", "medium"},
                              {"source_segment_ids", {b}},
                              {"quote", "launch is on friday"},
                              {"same_as", 0}}}}}
                          .dump()};

    const json answer = memory.report(db, may4);
    EXPECT_EQ(answer, json({{"ran", true}, {"calls", 2}, {"added", 1}, {"updated", 1}}));
    EXPECT_EQ(unreported(), 0);

    ASSERT_EQ(model->requests.size(), 2u);
    const json& second = model->requests[1];
    EXPECT_EQ(second["model"], "gpt-5-nano");
    EXPECT_EQ(second["reasoning"]["effort"], "minimal");
    EXPECT_EQ(second["store"], false);
    EXPECT_EQ(second["max_output_tokens"], 2000);
    EXPECT_EQ(second["text"]["format"]["name"], "memory_report");
    const std::string input = second["input"];
    // rfind with position 0 can only match at the start, so this checks how the prompt begins and
    // leaves the rest of it free.
    EXPECT_EQ(input.rfind("Today is 2026-05-04 (Monday).\nEarlier items (number, kind, text):\n"
                          "{\"n\":0,\"kind\":\"decision\",\"text\":\"Launch on Friday\"}\n"
                          "New lines heard (id, time, text):\n{\"id\":" +
                              std::to_string(b) + ",\"time\":\"11:00\",\"text\":\"we agreed the launch is on friday\"}",
                          0),
              0u)
        << input;
    // May 3 has no items of its own, and the May 4 decision is not offered to it.
    EXPECT_NE(model->requests[0]["input"].get<std::string>().find("\nnone\n"), std::string::npos);

    auto row = db.prepare("SELECT importance, due, sources FROM memory_items WHERE id = ?1");
    row.bindAll(earlier);
    ASSERT_TRUE(row.step());
    EXPECT_EQ(row.text("importance"), "medium");
    EXPECT_EQ(row.text("due"), "2026-05-08");
    // The stored item had no sources, so the new line is the only one listed.
    EXPECT_EQ(row.text("sources"), "[" + std::to_string(b) + "]");

    EXPECT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0], json({{"model", "gpt-5-nano"}, {"usage", {{"input_tokens", 100}, {"output_tokens", 20}}}}));
    const json state = memory.state(db, may4);
    // Both calls count for May 4, the day the report ran, even the one about May 3.
    EXPECT_EQ(state["ai"], json({{"today", 2}, {"cap", 60}, {"ready", true}}));
    EXPECT_EQ(state["last_report"], may4);
}

TEST_F(Report, AFailedCallStopsAndKeepsItsLinesForTheNextReport) {
    hear("remember to send the invoice to sam", may3, may3);
    hear("book the dentist for tuesday", localTime(2026, 5, 4, 11), may4);
    model->outputs = {R"({"items":[]})"};  // the second call finds the service gone
    const json answer = memory.report(db, may4);
    EXPECT_EQ(answer, json({{"ran", true}, {"calls", 1}, {"added", 0}, {"updated", 0}, {"reason", "ai_failed"}}));
    // The May 3 line was answered and is done; the May 4 line is the one still waiting.
    EXPECT_EQ(unreported(), 1);

    // An answer that is not JSON is paid for: counted and recorded, lines kept.
    model->outputs = {"I could not find anything."};
    EXPECT_EQ(memory.report(db, may4)["reason"], "ai_failed");
    EXPECT_EQ(unreported(), 1);
    // One comes from the first report and one from the answer that was not JSON; the call that
    // threw is not counted.
    EXPECT_EQ(aiUsedToday(db, may4), 2);
    EXPECT_EQ(recorded.size(), 2u);
}

TEST_F(Report, StateWithoutAModel) {
    keySet = false;
    hear("remember to send the invoice to sam", may4 - 60, may4);
    // Without a model, capturing goes on and lines wait unreported; only the ai part says that it
    // is not ready.
    const json state = memory.state(db, may4);
    EXPECT_EQ(state["ai"]["ready"], false);
    EXPECT_EQ(state["capturing"], true);
    EXPECT_EQ(state["today"], "2026-05-04");
    EXPECT_EQ(state["segments_today"], 1);
    EXPECT_EQ(state["unreported"], 1);
    EXPECT_EQ(state["items_today"], 0);
    EXPECT_TRUE(state["last_report"].is_null());
    EXPECT_EQ(state["privacy_line"], "Zivo sends the saved text to OpenAI to find your important tasks.");
}

}  // namespace
}  // namespace zivo::memory
