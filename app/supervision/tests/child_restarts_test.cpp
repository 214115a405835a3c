/*
 * Plays timed sequences of events against the restart rules and checks the wait given after each
 * one. Two things are tracked separately: the next wait, which grows with each failure, and the
 * failures of the last two minutes, which end the tries at the fifth.
 */
#include "app/supervision/child_restarts.h"

#include <gtest/gtest.h>

#include <vector>

namespace zivo::supervision {
namespace {

using std::chrono::seconds;

TEST(ChildRestarts, WaitsGrowAfterEachFailureAndFiveFailuresWithinTwoMinutesEndTheTries) {
    enum class Event { ended, failed, answered };
    struct Step {
        Event event;
        int at;    // seconds on the helper's clock
        int wait;  // the wait answered, in seconds; -1: no more tries
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // In the first case the end at 0 s is no failure, so the fifth failure comes at 31 s. In the
    // third, the failure at 0 s is exactly 120 s old at 120 s and has dropped out; otherwise that
    // step would be the fifth. The wait there goes 16, then 30 instead of 32. In the last case the
    // answer resets the wait to 1 s but not the count: 0, 1, 3, 11 and 13 s make five.
    const Case cases[] = {
        {"a killed child whose every try fails",
         {{Event::ended, 0, 1},
          {Event::failed, 1, 2},
          {Event::failed, 3, 4},
          {Event::failed, 7, 8},
          {Event::failed, 15, 16},
          {Event::failed, 31, -1}}},
        {"a child that never answers from the first start",
         {{Event::failed, 0, 1},
          {Event::failed, 1, 2},
          {Event::failed, 3, 4},
          {Event::failed, 7, 8},
          {Event::failed, 15, -1}}},
        {"failures two minutes old no longer count; the wait stops growing at 30 s",
         {{Event::failed, 0, 1},
          {Event::failed, 30, 2},
          {Event::failed, 60, 4},
          {Event::failed, 90, 8},
          {Event::failed, 120, 16},
          {Event::failed, 170, 30},
          {Event::failed, 220, 30}}},
        {"an answer makes the next end wait the first delay again",
         {{Event::ended, 0, 1},
          {Event::failed, 1, 2},
          {Event::answered, 3, 0},
          {Event::ended, 60, 1},
          {Event::failed, 61, 2}}},
        {"failures before an answer still count within the two minutes",
         {{Event::failed, 0, 1},
          {Event::failed, 1, 2},
          {Event::failed, 3, 4},
          {Event::answered, 7, 0},
          {Event::ended, 10, 1},
          {Event::failed, 11, 2},
          {Event::failed, 13, -1}}},
    };
    for (const Case& c : cases) {
        ChildRestarts restarts;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(step.at) + " s");
            switch (step.event) {
                case Event::ended:
                    // An end takes no time, so the step's second serves just as a label in the
                    // trace.
                    EXPECT_EQ(restarts.ended(), seconds(step.wait));
                    break;
                case Event::failed: {
                    const auto wait = restarts.startFailed(seconds(step.at));
                    // An empty optional means that no further try is made.
                    if (step.wait < 0)
                        EXPECT_FALSE(wait);
                    else
                        EXPECT_EQ(wait, std::optional<ChildRestarts::Duration>(seconds(step.wait)));
                    break;
                }
                case Event::answered:
                    // An answer gives no wait, so the 0 in its steps is not compared with
                    // anything.
                    restarts.answered();
                    break;
            }
        }
    }
}

}  // namespace
}  // namespace zivo::supervision
