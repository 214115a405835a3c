/*
 * Runs skill steps against a scripted runner and checks the answered text together with the steps
 * that really ran. runWith holds the shared setup: it hands out prepared results in order, records
 * each step it was given and can report a cancellation at a chosen call. The tests cover success,
 * a stop at a failed step, cancellation, an empty list and a runner that throws.
 */
#include "app/skills/run_skill_steps.h"

#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

namespace zivo::skills {
namespace {

struct StepsRun {
    std::optional<QString> text;
    std::vector<Json> ran;
};

// Runs `steps` with a runner answering `results` in order; the cancellation
// test answers true from its `cancelAt`-th call on (0: never).
StepsRun runWith(const Json& steps, const std::vector<Json>& results, int cancelAt = 0) {
    StepsRun run;
    int cancelCalls = 0;
    const StepRunner runner = [&](Json step) -> QCoro::Task<Json> {
        // Recorded before answering, so the size just reached picks the result: the first step
        // takes results[0]. at() throws if more steps run than the test prepared results for.
        run.ran.push_back(step);
        co_return results.at(run.ran.size() - 1);
    };
    // The count moves only when cancelAt is above 0. With three steps, a value of 2 cancels ahead
    // of the second step, and 4 is reached only by the check after the third.
    const CancelTest cancelled = [&] { return cancelAt > 0 && ++cancelCalls >= cancelAt; };
    run.text = testing::runTask(runSkillSteps(steps, QStringLiteral("All set."), runner, cancelled));
    return run;
}

const Json kThreeSteps = Json::parse(R"([{"id": "1", "mac_action": {"kind": "open_app", "app": "safari"}},
    {"id": "2", "app_action": {"kind": "open_settings"}}, {"id": "3", "mac_action": {"kind": "battery"}}])");
const Json kDone = Json::parse(R"({"success": true, "message": "ok"})");

TEST(RunSkillSteps, AnswersItsReplyWhenEveryStepSucceeds) {
    const StepsRun run = runWith(kThreeSteps, {kDone, kDone, kDone});
    EXPECT_EQ(run.text, QStringLiteral("All set."));
    ASSERT_EQ(run.ran.size(), 3u);
    EXPECT_EQ(run.ran[1], kThreeSteps[1]);
}

TEST(RunSkillSteps, StopsAtTheFirstStepThatDidNotSucceed) {
    struct Case {
        const char* result;
        const char* text;
    };
    // Only a real true counts as success: the text "true" and a missing verdict stop the run too.
    // Without a message, a stock sentence fills its place.
    const Case cases[] = {
        {R"({"success": false, "message": "Safari is missing."})", "Stopped at step 2: Safari is missing."},
        {R"({"success": false})", "Stopped at step 2: It didn’t finish."},
        {R"({"success": "true", "message": "Sort of."})", "Stopped at step 2: Sort of."},
        {R"({"message": "No verdict."})", "Stopped at step 2: No verdict."},
    };
    for (const Case& c : cases) {
        const StepsRun run = runWith(kThreeSteps, {kDone, Json::parse(c.result), kDone});
        EXPECT_EQ(run.text, QString::fromUtf8(c.text)) << c.result;
        EXPECT_EQ(run.ran.size(), 2u) << c.result;
    }
}

TEST(RunSkillSteps, ACancelledRunAnswersNothing) {
    // Before the second step: only the first ran.
    StepsRun run = runWith(kThreeSteps, {kDone, kDone, kDone}, 2);
    EXPECT_EQ(run.text, std::nullopt);
    EXPECT_EQ(run.ran.size(), 1u);
    // Noticed only after the last step: every step ran, still nothing.
    run = runWith(kThreeSteps, {kDone, kDone, kDone}, 4);
    EXPECT_EQ(run.text, std::nullopt);
    EXPECT_EQ(run.ran.size(), 3u);
}

TEST(RunSkillSteps, AnEmptyListAnswersTheReplyAtOnce) {
    EXPECT_EQ(runWith(Json::array(), {}).text, QStringLiteral("All set."));
    // Cancellation is asked about even when there is no step to run, and it wins over the reply.
    EXPECT_EQ(runWith(Json::array(), {}, 1).text, std::nullopt);
}

TEST(RunSkillSteps, AFailingRunnerFailsTheRun) {
    const StepRunner runner = [](Json) -> QCoro::Task<Json> {
        throw std::runtime_error("host gone");
        // Never reached, but it makes the lambda a coroutine, so the exception travels inside the
        // task instead of leaving the call itself.
        co_return Json();
    };
    EXPECT_THROW(testing::runTask(runSkillSteps(kThreeSteps, QStringLiteral("x"), runner, [] { return false; })),
                 std::runtime_error);
}

}  // namespace
}  // namespace zivo::skills
