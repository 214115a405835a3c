/*
 * Checks that completed reminders are left out and that both the title length and the number of
 * titles are capped.
 */
#include "app/reminders/actions/open_reminder_titles.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

TEST(OpenReminderTitles, OpenOnesInStoreOrderCutAndCapped) {
    const LocalDateTime at = LocalDateTime::parse(u"2026-06-17T09:00:00").value();
    QList<Reminder> store;
    store.append(Reminder::create(QString(205, u'a'), at, at));
    store.append(Reminder::create("done", at, at).copyWith({.completedAt = at}));
    // The emoji is two UTF-16 units, so counting units would split it at 200.
    store.append(Reminder::create(QString(199, u'b') + QStringLiteral("😀x"), at, at));
    for (int i = 0; i < 250; ++i) store.append(Reminder::create(QStringLiteral("r%1").arg(i), at, at));
    const QStringList titles = openReminderTitles(store);
    ASSERT_EQ(titles.size(), kMostReminderTitles);
    EXPECT_EQ(titles[0], QString(200, u'a'));
    EXPECT_EQ(titles[1], QString(199, u'b') + QStringLiteral("😀"));
    EXPECT_EQ(titles[2], "r0");
    // Two long titles plus r0 to r197 make 200.
    EXPECT_EQ(titles.back(), "r197");
}

}  // namespace
}  // namespace zivo::reminders
