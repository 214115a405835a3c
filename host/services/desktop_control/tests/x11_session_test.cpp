/*
 * Checks the session against a real X server with a real app window, first with no window manager,
 * then under openbox, and last with no display at all. The first two cover the separate paths the
 * session takes for listing windows, finding the one in front and activating. Each waits for the
 * target's window before asking anything, because the app starts in its own time.
 */
#include "host/services/desktop_control/app_lookup.h"
#include "host/services/desktop_control/tests/x11_display_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace zivo::host::desktop_control {
namespace {

// Lookup by name has to ignore case: the entry says "Zivo Test Target" and the test asks in lower
// case. The process id handed to the lookups is the one to leave out, which is the test's own
// until the last check passes the target's.
TEST_F(X11Session, FindsTheRunningTargetByItsEntrysName) {
    const auto running = waitForTarget();
    ASSERT_TRUE(running);
    ASSERT_TRUE(running->entry);
    EXPECT_EQ(running->entry->id, QStringLiteral("zivo-test-target.desktop"));
    EXPECT_EQ(running->name, QStringLiteral("Zivo Test Target"));
    // Comes from the process's start time in /proc, so this also proves that the stat line was
    // parsed.
    ASSERT_TRUE(running->launchedAtMs);

    const auto byName = runningApp(*session_, QStringLiteral("zivo test target"), ::getpid());
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->pid, target_.process.processId());
    const auto found = findApp(*session_, QStringLiteral("zivo test target"), ::getpid());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->entry.id, QStringLiteral("zivo-test-target.desktop"));
    EXPECT_EQ(found->displayName, QStringLiteral("Zivo Test Target"));
    // The program's own process is never a running app of its own.
    EXPECT_EQ(runningApp(*session_, QStringLiteral("zivo test target"), target_.process.processId()), std::nullopt);
}

// Without a window manager the session reads the input focus directly, so the test can take it
// away and give it back itself.
TEST_F(X11Session, WhenFrontmostReportsOnceFalseWithoutFocusAndTrueOnceGiven) {
    const auto running = waitForTarget();
    ASSERT_TRUE(running);
    // The toolkit may give its new window the focus once it hears of the map;
    // let that happen before the focus is taken away.
    zivo::testing::waitUntil([&] { return isFrontmost(*session_, *running); }, 1s);
    dropFocus();
    // With the focus set to none there is no window to climb from, so no app is in front even
    // though the target is still shown.
    EXPECT_EQ(session_->frontmost(), std::nullopt);
    // One try is enough for the negative answer: the helper advances 60 ms of fake time and
    // expects the single report to be false.
    EXPECT_EQ(waitFor(*running, 1), false);

    ASSERT_TRUE(session_->activate(*running));
    // Needs no waiting: activate() set the focus itself, and the server handles requests from one
    // connection in order.
    const auto front = session_->frontmost();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->pid, running->pid);
    EXPECT_EQ(waitFor(*running, 20), true);
}

// The same under openbox: the client list, the active window and activation
// through the window manager.
class X11SessionWithWindowManager : public X11Session {
protected:
    bool withWindowManager() const override { return true; }
};

// The name is given with an ".app" ending here, and the lookup still has to find the entry.
TEST_F(X11SessionWithWindowManager, FindsTheTargetAndBringsItForward) {
    const auto running = waitForTarget();
    ASSERT_TRUE(running);
    const auto found = findApp(*session_, QStringLiteral("Zivo Test Target.app"), ::getpid());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->entry.id, QStringLiteral("zivo-test-target.desktop"));
    ASSERT_TRUE(session_->activate(*running));
    // Under a manager activate() only sends a request, so the change is polled for in real time.
    // Only then does the fake-time wait run, which could not itself give openbox time to act.
    EXPECT_TRUE(zivo::testing::waitUntil([&] { return isFrontmost(*session_, *running); }, 10s));
    EXPECT_EQ(waitFor(*running, 20), true);
}

// No server answers on this display number, so the session stays without a connection. Its queries
// must then come back empty instead of failing.
TEST(X11SessionWithoutDisplay, NothingRunsNothingIsInFront) {
    platform::FakeTimerSource timers;
    platform::Scheduler scheduler(timers);
    const platform::FakeClock clock([] { return std::chrono::microseconds(0); }, 0);
    X11DesktopSession session({{}, QStringLiteral(":987654"), QStringLiteral("/proc")}, clock, scheduler);
    EXPECT_FALSE(session.connected());
    EXPECT_TRUE(session.runningApps().empty());
    EXPECT_EQ(session.frontmost(), std::nullopt);
    // The outer optional tells whether the callback ran and the inner one holds its answer. No
    // timer is advanced, so the callback must run before open() returns.
    std::optional<std::optional<RunningApp>> opened;
    session.open({std::nullopt, QStringLiteral("/tmp"), {}}, [&](std::optional<RunningApp> app) { opened = app; });
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, std::nullopt);
}

}  // namespace
}  // namespace zivo::host::desktop_control
