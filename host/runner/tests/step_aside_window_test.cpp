/*
 * Tests how the main window and the buddy strip give up floating for another program and when they
 * float again. A yield names a target and perhaps a permission; it ends when the user returns to
 * the host, when the target quits, or when time runs out without the target coming to the front.
 * The fixture scripts which program is active and moves the clock by hand, then checks levels and
 * log lines.
 */
#include "host/runner/tests/host_test_support.h"

#include <gtest/gtest.h>

#include <thread>

using namespace zivo::host;
using namespace zivo::host::testing;

namespace {

constexpr std::int64_t browserPid = 900;
constexpr std::int64_t editorPid = 901;

// A floating main window and strip, ready to step aside.
class StepAsideTest : public ::testing::Test, public HostFixture {
protected:
    void SetUp() override {
        // A yield names its target by these program names, while activate and terminate go by
        // process id.
        apps.programs = {{browserPid, "firefox-esr"}, {editorPid, "gedit"}};
        start();
        // This call makes the strip, so strip() must not be used before it.
        app.call(QStringLiteral("zivo/native"), QStringLiteral("attachDesktopViews"));
        window->setWantsFloating(true);
        ASSERT_EQ(window->level(), WindowLevel::Floating);
        ASSERT_TRUE(strip().panel().floating());
    }
    panels::BuddyStripController& strip() { return *hostServices->desktop().strip(); }
    bool floatingAgain() const {
        return window->level() == WindowLevel::Floating && !hostServices->desktop().steppingAside() &&
               hostServices->desktop().strip()->panel().floating();
    }
    // The step-aside's own log lines.
    std::vector<QString> lines() const {
        std::vector<QString> out;
        for (const QString& line : log.lines()) {
            // The capture holds other log lines as well; the prefix picks out those that the tests
            // compare.
            if (line.startsWith(QLatin1String("Zivo "))) {
                out.push_back(line);
            }
        }
        return out;
    }
    zivo::testing::LogCapture log;
};

}  // namespace

TEST_F(StepAsideTest, YieldLowersBothWindowsUntilTheUserComesBackFromTheTarget) {
    window->front().yieldTo(QStringLiteral("firefox-esr"), std::nullopt);
    EXPECT_EQ(window->level(), WindowLevel::Normal);
    EXPECT_TRUE(hostServices->desktop().steppingAside());
    EXPECT_FALSE(strip().panel().floating());

    apps.activate(browserPid);
    advance(60000, 1000);  // no give-up once the target was in front
    EXPECT_TRUE(window->stepAside().active);
    EXPECT_EQ(window->level(), WindowLevel::Normal);

    apps.activate(ownPid);
    EXPECT_TRUE(floatingAgain());
    EXPECT_EQ(lines(), (std::vector<QString>{
                           "Zivo steps aside for firefox-esr (permission -); window was floating",
                           "Zivo floats again (back); level floating",
                       }));
}

TEST_F(StepAsideTest, WithoutTheTargetItGivesUpAtTheFirstPollPastEightSeconds) {
    window->front().yieldTo(QStringLiteral("firefox-esr"), QStringLiteral("accessibility"));
    apps.activate(editorPid);
    // At exactly 8000 the limit is reached but not passed, so the poll at 9000 is the one that
    // ends it. The editor in front does not count as the target.
    advance(8000, 1000);
    EXPECT_TRUE(window->stepAside().active);
    advance(1000, 1000);
    EXPECT_TRUE(floatingAgain());
    EXPECT_EQ(lines().front(), "Zivo steps aside for firefox-esr (permission accessibility); window was floating");
}

TEST_F(StepAsideTest, TheTargetQuittingEndsItAtOnce) {
    window->front().yieldTo(QStringLiteral("firefox-esr"), std::nullopt);
    apps.activate(editorPid);
    apps.activate(browserPid);
    // Another program's end changes nothing, even one that was in front earlier.
    apps.terminate(editorPid);
    EXPECT_TRUE(window->stepAside().active);
    apps.terminate(browserPid);
    EXPECT_TRUE(floatingAgain());
}

TEST_F(StepAsideTest, BackIsFloatingOnlyWhenTheHostIsActive) {
    hostActive = false;
    // Applies the changed host state first, so the window is already at the normal level when the
    // yield logs it.
    window->applyLevelRule();
    window->front().yieldTo(std::nullopt, std::nullopt);
    EXPECT_EQ(lines().front(), "Zivo steps aside for ? (permission -); window was normal");
    advance(9000, 1000);
    EXPECT_FALSE(window->stepAside().active);
    EXPECT_EQ(window->level(), WindowLevel::Normal);
    // The strip floats again whether or not the host is active; only the window's level depends on
    // that.
    EXPECT_TRUE(strip().panel().floating());
    EXPECT_EQ(lines().back(), "Zivo floats again (back); level normal");
}

TEST_F(StepAsideTest, AYieldFromAnotherThreadTakesEffectOnTheMainThread) {
    std::thread worker([&front = window->front()] { front.yieldTo(QStringLiteral("gedit"), std::nullopt); });
    // After the join the call has returned, yet nothing has changed: the yield waits for the main
    // thread's event loop, which waitUntil runs.
    worker.join();
    EXPECT_FALSE(window->stepAside().active);
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return window->stepAside().active; }));
    EXPECT_EQ(window->stepAside().target, std::optional<QString>("gedit"));
}

TEST_F(StepAsideTest, AStripMadeWhileSteppedAsideStartsAtTheNormalLevel) {
    // SetUp has already attached a strip, so the host is restarted to yield before one exists.
    stop();
    start();
    window->front().yieldTo(std::nullopt, std::nullopt);
    app.call(QStringLiteral("zivo/native"), QStringLiteral("attachDesktopViews"));
    EXPECT_FALSE(strip().panel().floating());
}
