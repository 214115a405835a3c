/*
 * Checks watchForeground() as a pure function: one list of reminders is looked at over three
 * windows of time, with both ends given by hand, so no timer or real clock takes part.
 */
#include "app/reminders/services/foreground_watch.h"

#include "testing/app/wall_time.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

using namespace std::chrono_literals;

Reminder dueAt(const char* id, const char* due) {
    return Reminder(QString::fromLatin1(id), QStringLiteral("Stretch"), QString(), wall(due), Repeat::none(),
                    wall("2026-03-01T08:00"));
}

TEST(ForegroundWatch, AnnouncesWhatFellDueSinceTheLastLookEarliestFirst) {
    const LocalZone utc = LocalZone::utc();
    // Its time, 09:05, lies inside the first window, so only its completion keeps it out.
    const Reminder done = dueAt("done", "2026-03-10T09:05").copyWith({.completedAt = wall("2026-03-10T08:00")});
    // b stands before a to show the sorting, and old fell due before the first window opens at
    // 09:00.
    const QList<Reminder> reminders{dueAt("b", "2026-03-10T09:12"), dueAt("a", "2026-03-10T09:10"),
                                    dueAt("old", "2026-03-10T08:59"), done, dueAt("c", "2026-03-10T12:00")};

    // Looked at 09:00, then next after a sleep until 09:15.
    const ForegroundWatch watch =
        watchForeground(reminders, utcInstant("2026-03-10T09:00"), utcInstant("2026-03-10T09:15"), utc);
    EXPECT_EQ(watch.due, (QList<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(watch.lookAgain, std::optional<Microseconds>(30s)) << "c is far ahead: look again in 30 s";

    // At 11:59:50 c is 10 s away, less than the 30 s step.
    const ForegroundWatch near =
        watchForeground(reminders, utcInstant("2026-03-10T11:59"), utcInstant("2026-03-10T11:59:50"), utc);
    EXPECT_TRUE(near.due.isEmpty());
    EXPECT_EQ(near.lookAgain, std::optional<Microseconds>(10s)) << "c is nearer than a step";

    // The window leaves out its start, so c at exactly 12:00 is not due a second time.
    const ForegroundWatch after =
        watchForeground(reminders, utcInstant("2026-03-10T12:00"), utcInstant("2026-03-10T12:00:30"), utc);
    EXPECT_TRUE(after.due.isEmpty()) << "c was announced at the look before";
    EXPECT_FALSE(after.lookAgain.has_value()) << "nothing ahead";
}

}  // namespace
}  // namespace zivo::reminders
