/*
 * Checks the exact systemctl command lines the agent issues and how it reads their outcomes,
 * without running systemctl. A scripted runner takes the place of the real one: `outcomes` holds
 * the answers by full command line, and `lines` keeps the commands in the order they were run.
 */
#include "platform/launch_agent/systemd_user_agent.h"

#include "platform/launch_agent/doubles/scripted_process_runner.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

namespace zivo::platform {
namespace {

using testing::runTask;

const QString kUnit = QStringLiteral("com.zivo.backend.service");
// The space at the end lets a subcommand be appended directly to give the full line.
const QString kCtl = QStringLiteral("/usr/bin/systemctl --user ");

class SystemdUserAgentTest : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedProcessRunner> runner = std::make_shared<ScriptedProcessRunner>();
    SystemdUserAgent agent{runner, kUnit};
};

TEST_F(SystemdUserAgentTest, EachStepIsItsSystemctlCall) {
    runTask(agent.bootout());
    // Only `enable` is made to fail, as its exit code alone decides what bootstrap returns.
    runner->outcomes[kCtl + QStringLiteral("enable --now ") + kUnit] = {1, QStringLiteral("Failed"), {}};
    EXPECT_FALSE(runTask(agent.bootstrap()));
    runner->outcomes.clear();
    EXPECT_TRUE(runTask(agent.bootstrap()));
    runTask(agent.kickstart());
    // Clearing the outcomes leaves the recorded lines alone, so both bootstraps appear, the failed
    // one included.
    EXPECT_EQ(runner->lines, (QStringList{
                                 kCtl + QStringLiteral("disable --now ") + kUnit,
                                 kCtl + QStringLiteral("daemon-reload"),
                                 kCtl + QStringLiteral("enable --now ") + kUnit,
                                 kCtl + QStringLiteral("daemon-reload"),
                                 kCtl + QStringLiteral("enable --now ") + kUnit,
                                 kCtl + QStringLiteral("restart ") + kUnit,
                             }));
}

TEST_F(SystemdUserAgentTest, AManagerAnswersOnlyWithAStateOfItsOwn) {
    struct Case {
        int exitCode;
        const char* output;
        bool answers;
    };
    // "degraded" and "offline" both come with exit code 1 but differ in the answer: the text
    // decides, not the code.
    const Case cases[] = {
        {0, "running\n", true},  {1, "degraded\n", true},
        {1, "offline\n", false}, {1, "Failed to connect to bus: No medium found\n", false},
        {1, "", false},
    };
    const QString line = kCtl + QStringLiteral("is-system-running");
    for (const Case& c : cases) {
        runner->outcomes[line] = {c.exitCode, QString::fromUtf8(c.output), {}};
        EXPECT_EQ(runTask(agent.instanceAnswers()), c.answers) << c.output;
    }
    // Covers the path without an outcome, where instanceAnswers turns a ProcessFailure into false.
    runner->failing.push_back(line);
    EXPECT_FALSE(runTask(agent.instanceAnswers()));
}

}  // namespace
}  // namespace zivo::platform
