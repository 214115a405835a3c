/*
 * Runs the pre-roll scheduler against an in-memory store and fake timers, checking when it asks
 * for a pre-roll. A test adds reminders, starts the scheduler and advances time; the timers set
 * the clock the store was built with, so due times and timeouts agree on the present. The ids
 * recorded in preRolls are the result, one entry for each request.
 */
#include "app/delivery/pre_roll_scheduler.h"

#include "app/reminders/testing/in_memory_reminders.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace zivo::delivery {
namespace {

using zivo::testing::runTask;
using namespace std::chrono_literals;
using zivo::testing::drainEvents;

// The real store and scheduler in memory and timers that move one fixed clock
// (2026-03-10 09:00); the delivery's pre-rolls are recorded.
class PreRollSchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        zivo::testing::ensureQtApp();
        memory = std::make_unique<zivo::testing::InMemoryReminders>(clock);
    }

    LocalDateTime in(Microseconds offset) { return memory->store().zone().fromInstant(clock->nowInstant() + offset); }

    void add(const char* id, Microseconds dueIn) {
        const QString name = QString::fromLatin1(id);
        runTask(memory->store().reminders().upsert(reminders::Reminder(name, QStringLiteral("Reminder ") + name,
                                                                       QString(), in(dueIn), reminders::Repeat::none(),
                                                                       at("2026-03-01T08:00"))));
    }

    void startPreRoll() {
        preRoll = std::make_unique<PreRollScheduler>(
            memory->store(), desktop,
            [this](QString id) -> QCoro::Task<bool> {
                preRolls.push_back(id);
                // False says that no pre-roll began. The scheduler still does not ask again for
                // that due time, as the first test shows.
                co_return false;
            },
            timers);
        preRoll->start();
    }

    void advance(Microseconds by) {
        timers.advance(by);
        drainEvents();
    }

    static LocalDateTime at(const char* text) { return *LocalDateTime::parse(QString::fromLatin1(text)); }

    bool desktop = true;
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(at("2026-03-10T09:00"));
    platform::FakeTimerSource timers{{[this] { return clock->nowInstant().time_since_epoch(); },
                                      [this](std::chrono::microseconds time) { clock->set(Instant{time}); }}};
    std::unique_ptr<zivo::testing::InMemoryReminders> memory;
    std::vector<QString> preRolls;
    // Declared last so that it is destroyed first, while the store, the timers and the list its
    // callback writes to still exist.
    std::unique_ptr<PreRollScheduler> preRoll;
};

TEST_F(PreRollSchedulerTest, FiresSevenSecondsBeforeTheDueTimeThenTakesTheNext) {
    add("soon", 10min);
    add("later", 20min);
    startPreRoll();

    advance(10min - 7s - 1ms);
    EXPECT_TRUE(preRolls.empty());
    advance(1ms);
    EXPECT_EQ(preRolls, std::vector<QString>{QStringLiteral("soon")});

    // The first request came at 09:09:53; ten minutes on is 09:19:53, exactly 7 s before the
    // second reminder.
    advance(10min);
    EXPECT_EQ(preRolls, (std::vector<QString>{QStringLiteral("soon"), QStringLiteral("later")}));
    // Each due time once.
    advance(1h);
    EXPECT_EQ(preRolls.size(), 2u);
}

TEST_F(PreRollSchedulerTest, ASnoozedReminderRollsAgainBeforeItsNewTime) {
    add("r", 10min);
    startPreRoll();
    advance(10min - 7s);
    ASSERT_EQ(preRolls.size(), 1u);

    advance(7s);
    // Snoozed at 09:10 until 09:15, so the second request is due at 09:14:53.
    runTask(memory->scheduler().snooze(QStringLiteral("r"), 5min));
    advance(5min - 7s);
    EXPECT_EQ(preRolls, (std::vector<QString>{QStringLiteral("r"), QStringLiteral("r")}));
}

TEST_F(PreRollSchedulerTest, AReminderAddedLaterRearmsForTheEarlierTime) {
    add("late", 1h);
    startPreRoll();
    add("early", 5s);
    // 5 s is less than the 7 s lead, so the pre-roll is due at once and a zero step runs it. The
    // wait for the reminder an hour away must have been replaced by then.
    advance(0s);
    EXPECT_EQ(preRolls, std::vector<QString>{QStringLiteral("early")});
}

TEST_F(PreRollSchedulerTest, ADayAndMoreAheadIsLookedAtAgainFromNearer) {
    add("tomorrow", 25h);
    startPreRoll();
    // Looking again on the way must not count as a request: 8 s before the due time the list is
    // still empty, and one more second reaches the 7 s lead.
    advance(25h - 8s);
    EXPECT_TRUE(preRolls.empty());
    advance(1s);
    EXPECT_EQ(preRolls, std::vector<QString>{QStringLiteral("tomorrow")});
}

TEST_F(PreRollSchedulerTest, WithoutDesktopViewsNothingIsArmed) {
    // Set before startPreRoll, which passes it to the scheduler.
    desktop = false;
    add("r", 10min);
    startPreRoll();
    EXPECT_TRUE(timers.pending().empty());
    advance(1h);
    EXPECT_TRUE(preRolls.empty());
}

}  // namespace
}  // namespace zivo::delivery
