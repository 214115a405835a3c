/*
 * Checks how the next pre-roll is planned from a list of reminders, the present instant, the zone
 * and the keys already rolled. The plan is one of three: nothing, a pick with the delay until it
 * starts, or a request to look again in 30 s. Everything is measured from one fixed wall time in
 * the system zone, so results do not depend on when the tests run.
 */
#include "app/delivery/pre_roll_pick.h"
#include "app/delivery/testing/transcript_lines.h"

#include <gtest/gtest.h>

namespace zivo::delivery {
namespace {

using namespace std::chrono_literals;
using reminders::Reminder;
using testing::at;

Reminder reminder(const QString& id, LocalDateTime due) {
    return Reminder(id, QStringLiteral("Reminder ") + id, QString(), due, reminders::Repeat::none(),
                    at("2026-03-01T08:00"));
}

const LocalZone zone = LocalZone::system();
const LocalDateTime nowWall = at("2026-03-10T09:00");

Instant now() {
    return zone.toInstant(nowWall);
}

LocalDateTime in(Microseconds offset) {
    return zone.fromInstant(now() + offset);
}

struct LeadCase {
    const char* name;
    Microseconds dueIn;
    PreRollPlan expected;
};

class PreRollLeadTest : public ::testing::TestWithParam<LeadCase> {};

TEST_P(PreRollLeadTest, PlansFromTheDueTime) {
    const LeadCase& c = GetParam();
    const Reminder r = reminder(QStringLiteral("r"), in(c.dueIn));
    PreRollPlan expected = c.expected;
    // The key holds a time that depends on the system zone, so the table leaves it empty and it is
    // filled in here.
    if (auto* pick = std::get_if<PreRollPick>(&expected)) pick->key = preRollKey(r, zone);
    EXPECT_EQ(planPreRoll({r}, now(), zone, {}), expected);
}

// The delay is the lead less 7 s, and not below zero: 20 s gives 13 s, 5 s gives 0 s. At 2 s
// nothing is planned, at 3 s it still is. 37 s gives 30 s, the longest delay picked; 38 s would
// give 31 s and becomes a look again.
INSTANTIATE_TEST_SUITE_P(
    DueTimes, PreRollLeadTest,
    ::testing::Values(LeadCase{"AlreadyDue", -1min, std::monostate{}}, LeadCase{"TwoSeconds", 2s, std::monostate{}},
                      LeadCase{"ThreeSecondsIsEnough", 3s, PreRollPick{QStringLiteral("r"), {}, 0s}},
                      LeadCase{"FiveSecondsAtOnce", 5s, PreRollPick{QStringLiteral("r"), {}, 0s}},
                      LeadCase{"TwentySeconds", 20s, PreRollPick{QStringLiteral("r"), {}, 13s}},
                      LeadCase{"WithinTheHorizon", 37s, PreRollPick{QStringLiteral("r"), {}, 30s}},
                      LeadCase{"BeyondTheHorizon", 38s, PreRollLookAgain{30s}},
                      LeadCase{"ADayAhead", 24h, PreRollLookAgain{30s}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(PreRollPlanTest, TakesTheEarliestOpenReminderNotYetPreRolled) {
    const Reminder done =
        reminder(QStringLiteral("done"), in(10s)).copyWith({.completedAt = std::optional<LocalDateTime>(nowWall)});
    const Reminder rolled = reminder(QStringLiteral("rolled"), in(12s));
    const Reminder later = reminder(QStringLiteral("later"), in(30s));
    const Reminder first = reminder(QStringLiteral("first"), in(20s));
    const Reminder tie = reminder(QStringLiteral("tie"), in(20s));

    // done is completed and rolled is already in the key set, so the pair at 20 s comes next;
    // first stands before tie in the list.
    const PreRollPlan plan = planPreRoll({done, rolled, later, first, tie}, now(), zone, {preRollKey(rolled, zone)});

    ASSERT_TRUE(std::holds_alternative<PreRollPick>(plan));
    EXPECT_EQ(std::get<PreRollPick>(plan).reminderId, QStringLiteral("first"));
}

TEST(PreRollPlanTest, ASnoozedReminderIsKeyedByItsNewTimeAndRollsAgain) {
    const Reminder r = reminder(QStringLiteral("r"), in(10s));
    const Reminder snoozed = r.copyWith({.snoozedUntil = in(15s)});

    EXPECT_EQ(
        preRollKey(r, zone),
        QStringLiteral("r@") +
            QString::number(std::chrono::floor<std::chrono::milliseconds>(now() + 10s).time_since_epoch().count()));
    // The set holds the key of the old time, which the snoozed reminder no longer has, so it is
    // picked again with 15 s - 7 s = 8 s to wait.
    const PreRollPlan plan = planPreRoll({snoozed}, now(), zone, {preRollKey(r, zone)});
    ASSERT_TRUE(std::holds_alternative<PreRollPick>(plan));
    EXPECT_EQ(std::get<PreRollPick>(plan).delay, 15s - 7s);
}

}  // namespace
}  // namespace zivo::delivery
