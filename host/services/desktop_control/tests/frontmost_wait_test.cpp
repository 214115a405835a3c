/*
 * Checks two waits that run on a scheduler: whenFrontmost, which watches for an app to come to the
 * front, and poll, which repeats a condition. Time is fake: advance moves it and runs the timers
 * that fall due, so a wait of seconds takes none and its report has an exact time. Reports are
 * collected in a list, which lets each test see that exactly one came.
 */
#include "host/services/desktop_control/frontmost_wait.h"
#include "testing/desktop_control/fake_desktop_session.h"
#include "testing/qt/fake_timer_source.h"

#include <gtest/gtest.h>

namespace zivo::host::desktop_control {
namespace {

using namespace std::chrono_literals;

class Waits : public ::testing::Test {
protected:
    // The session holds its own copy of app_. Tests change session_.running[0] or quit the app
    // there, and a wait has to notice through the session, since the app_ it was given stays as it
    // was.
    Waits() { session_.running = {app_}; }

    // Every report with the time it came at.
    void record(bool value) { reports_.push_back({value, now()}); }
    std::chrono::microseconds now() { return time_; }
    void advance(std::chrono::microseconds by) { timers_.advance(by); }

    RunningApp app_{77, DesktopEntry{"target.desktop", "Target", {}, {}, {}, {}, {}, {}}, "Target", {}, true, false,
                    {}};
    FakeDesktopSession session_;
    std::chrono::microseconds time_{0};
    platform::FakeTimerSource timers_{{[this] { return time_; }, [this](std::chrono::microseconds t) { time_ = t; }}};
    platform::Scheduler scheduler_{timers_};
    std::vector<std::pair<bool, std::chrono::microseconds>> reports_;
};

TEST_F(Waits, WhenFrontmostReportsTrueAtTheCheckAfterTheAppComesForward) {
    whenFrontmost(session_, scheduler_, app_, 0.05, 20, [this](bool v) { record(v); });
    advance(120ms);  // two checks, at 50 and 100 ms: not yet in front
    EXPECT_TRUE(reports_.empty());
    session_.frontPid = app_.pid;
    advance(1s);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_TRUE(reports_[0].first);
    // No timer is left after the report, so the wait does not go on checking in the background.
    EXPECT_TRUE(timers_.pending().empty());
}

TEST_F(Waits, WhenFrontmostWaitsForTheFirstWindow) {
    session_.running[0].finishedLaunching = false;
    // Being in front is not enough here: the app has not finished launching, so the checks at 50
    // and 100 ms pass without a report and the one at 150 ms succeeds.
    session_.frontPid = app_.pid;
    whenFrontmost(session_, scheduler_, app_, 0.05, 20, [this](bool v) { record(v); });
    advance(100ms);
    EXPECT_TRUE(reports_.empty());
    session_.running[0].finishedLaunching = true;
    advance(50ms);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_TRUE(reports_[0].first);
}

// The first check comes one interval after the call, so the report falls at tries times the
// interval: 1 x 50 ms, and 20 x 50 ms = 1000 ms.
TEST_F(Waits, WhenFrontmostReportsFalseOnceAfterItsTries) {
    struct Case {
        int tries;
        std::chrono::microseconds reportAt;
    };
    for (const Case c : {Case{1, 50ms}, Case{20, 1000ms}}) {
        SCOPED_TRACE(c.tries);
        reports_.clear();
        whenFrontmost(session_, scheduler_, app_, 0.05, c.tries, [this](bool v) { record(v); });
        // Time runs on from row to row, so the report is measured from here and not from zero.
        const auto start = now();
        advance(5s);
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_FALSE(reports_[0].first);
        EXPECT_EQ(reports_[0].second - start, c.reportAt);
        EXPECT_TRUE(timers_.pending().empty());
    }
}

TEST_F(Waits, WhenFrontmostStopsAtTheCheckAfterTheAppEnds) {
    // Stays -1 if the report never comes. The callback counts the pending timers itself, so 0
    // shows that no further check was set up before reporting.
    int checksLeft = -1;
    whenFrontmost(session_, scheduler_, app_, 0.05, 20, [&](bool v) {
        record(v);
        checksLeft = static_cast<int>(timers_.pending().size());
    });
    advance(120ms);
    session_.quit(app_.pid);
    advance(50ms);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_FALSE(reports_[0].first);
    EXPECT_EQ(checksLeft, 0);
}

// In the row {2, 1} the condition would hold at the second evaluation, but only one is allowed, so
// the report is false. In {4, 30} polling ends at the fourth and the other 26 are not used.
TEST_F(Waits, PollEvaluatesAtMostTriesTimesAndReportsOnce) {
    struct Case {
        int trueFrom;  // the evaluation that first holds; 0: never
        int tries;
        bool report;
        int evaluations;
    };
    const Case cases[] = {{1, 30, true, 1}, {4, 30, true, 4}, {0, 30, false, 30}, {0, 1, false, 1}, {2, 1, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.trueFrom) + " of " + std::to_string(c.tries));
        reports_.clear();
        int evaluations = 0;
        poll(
            scheduler_, 0.1, c.tries,
            [&] {
                ++evaluations;
                return c.trueFrom != 0 && evaluations >= c.trueFrom;
            },
            [this](bool v) { record(v); });
        advance(99ms);
        EXPECT_EQ(evaluations, 0);  // the first evaluation comes after one interval
        // Well past the longest row, 30 x 0.1 s = 3 s, so an evaluation too many would be counted.
        advance(10s);
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_EQ(reports_[0].first, c.report);
        EXPECT_EQ(evaluations, c.evaluations);
    }
}

}  // namespace
}  // namespace zivo::host::desktop_control
