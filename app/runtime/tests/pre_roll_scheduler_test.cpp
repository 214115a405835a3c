/*
 * Drives the scheduler with a hand-moved clock and timers and reads the pre-rolls from the
 * fixture's log. Reminders go through the real store calls, so the tests also cover re-arming when
 * the list changes.
 */
#include "app/runtime/pre_roll_scheduler.h"

#include "app/runtime/tests/runtime_fixture.h"

#include <gtest/gtest.h>

namespace zivo::runtime {
namespace {

using zivo::testing::runTask;
using namespace std::chrono_literals;
using zivo::testing::drainEvents;

class PreRollSchedulerTest : public testing::ServicesFixture {
protected:
    LocalDateTime in(Microseconds offset) const { return store->zone().fromInstant(clock->nowInstant() + offset); }

    void add(const char* id, Microseconds dueIn) {
        runTask(store->reminders().upsert(testing::reminder(QString::fromLatin1(id), in(dueIn))));
    }

    void startPreRoll() {
        preRoll = std::make_unique<PreRollScheduler>(services(), delivery, timers);
        preRoll->start();
    }

    // Draining the event queue afterwards lets work posted by a fired timer finish before the test
    // looks at the log.
    void advance(Microseconds by) {
        timers.advance(by);
        drainEvents();
    }

    // Declared in the derived fixture, so it is destroyed before the inherited store it
    // unsubscribes from.
    std::unique_ptr<PreRollScheduler> preRoll;
};

TEST_F(PreRollSchedulerTest, FiresSevenSecondsBeforeTheDueTimeThenTakesTheNext) {
    add("soon", 10min);
    add("later", 20min);
    startPreRoll();

    // Stops at 9:52.999, one millisecond short; the next step reaches 9:53 exactly. Ten minutes
    // more gives 19:53, the moment for the second reminder.
    advance(10min - 7s - 1ms);
    EXPECT_TRUE(log->preRolls.empty());
    advance(1ms);
    EXPECT_EQ(log->preRolls, std::vector<QString>{QStringLiteral("soon")});

    advance(10min);
    EXPECT_EQ(log->preRolls, (std::vector<QString>{QStringLiteral("soon"), QStringLiteral("later")}));
    // Each due time once.
    advance(1h);
    EXPECT_EQ(log->preRolls.size(), 2u);
}

TEST_F(PreRollSchedulerTest, ASnoozedReminderRollsAgainBeforeItsNewTime) {
    add("r", 10min);
    startPreRoll();
    advance(10min - 7s);
    ASSERT_EQ(log->preRolls.size(), 1u);

    advance(7s);
    // Snoozed at 10:00 to 15:00, so the same id is due to roll again at 14:53. Remembering ids
    // alone would block it.
    runTask(scheduler->snooze(QStringLiteral("r"), 5min));
    advance(5min - 7s);
    EXPECT_EQ(log->preRolls, (std::vector<QString>{QStringLiteral("r"), QStringLiteral("r")}));
}

TEST_F(PreRollSchedulerTest, AReminderAddedLaterRearmsForTheEarlierTime) {
    add("late", 1h);
    startPreRoll();
    add("early", 5s);
    // Five seconds is already inside the seven-second lead, so the pre-roll is due at once and no
    // time has to pass.
    advance(0s);
    EXPECT_EQ(log->preRolls, std::vector<QString>{QStringLiteral("early")});
}

TEST_F(PreRollSchedulerTest, ADayAndMoreAheadIsLookedAtAgainFromNearer) {
    add("tomorrow", 25h);
    startPreRoll();
    advance(24h);
    EXPECT_TRUE(log->preRolls.empty());
    advance(1h - 7s);
    EXPECT_EQ(log->preRolls, std::vector<QString>{QStringLiteral("tomorrow")});
}

TEST_F(PreRollSchedulerTest, WithoutDesktopViewsNothingIsArmed) {
    desktop = false;
    add("r", 10min);
    startPreRoll();
    EXPECT_TRUE(timers.pending().empty());
    advance(1h);
    EXPECT_TRUE(log->preRolls.empty());
}

}  // namespace
}  // namespace zivo::runtime
