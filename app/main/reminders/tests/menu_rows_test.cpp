/*
 * Checks how menuRows picks, orders and cuts the reminders for the host's menu. The input is given
 * out of order and mixes open, completed and snoozed reminders, so each rule shows in the result.
 */
#include "app/main/reminders/menu_rows.h"

#include "app/main/reminders/tests/runtime_fixture.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

using reminders::Reminder;
using testing::at;
using testing::reminder;

TEST(MenuRowsTest, TheTenEarliestOpenRemindersEarliestFirstBySnoozeWhenSnoozed) {
    QList<Reminder> reminders;
    // Twelve open reminders at 10:00, 10:01, ... given latest first.
    for (int i = 11; i >= 0; --i) {
        // The number in the id is also the minute: r0 is due at 10:00 and r11 at 10:11.
        reminders << reminder(QStringLiteral("r%1").arg(i),
                              LocalDateTime(at("2026-03-10T10:00").wall() + std::chrono::minutes(i)));
    }
    // Completed reminders never appear, however early.
    reminders << reminder(QStringLiteral("done"), at("2026-03-10T08:00"))
                     .copyWith({.completedAt = std::optional<LocalDateTime>(at("2026-03-10T08:30"))});
    // Due last but snoozed to before everything else.
    reminders << reminder(QStringLiteral("snoozed"), at("2026-03-10T23:00"))
                     .copyWith({.snoozedUntil = at("2026-03-10T09:30")});

    // Fourteen go in. Without the completed one thirteen are left, and the cut at ten drops r9,
    // r10 and r11.
    const auto rows = menuRows(reminders);

    ASSERT_EQ(rows.size(), 10u);
    // The row carries the snooze time, 09:30, and not the original 23:00.
    EXPECT_EQ(rows[0], (desktop::MenuReminder{QStringLiteral("snoozed"), QStringLiteral("Reminder snoozed"),
                                              at("2026-03-10T09:30")}));
    // Row 0 is the snoozed one, so ids lag by one: row 1 is r0 at 10:00, row 9 is r8 at 10:08.
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(rows[i].id, QStringLiteral("r%1").arg(i - 1));
        EXPECT_EQ(rows[i].due, LocalDateTime(at("2026-03-10T10:00").wall() + std::chrono::minutes(i - 1)));
    }
}

TEST(MenuRowsTest, NoOpenReminderGivesAnEmptyMenu) {
    EXPECT_TRUE(menuRows({}).empty());
}

}  // namespace
}  // namespace zivo::reminders
