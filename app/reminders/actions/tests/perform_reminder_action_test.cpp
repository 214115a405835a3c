/*
 * Runs reminder actions and the backend task import end to end against an in-memory store, and
 * checks both the reply and what the store holds afterwards. The action tests pass JSON through
 * the fixture, which runs it to completion at the clock's current time. Seeding adds to the
 * reminders already there, so a test that seeds twice lists both lots. Expected words such as
 * "tomorrow" or "overdue" follow from where the clock stands.
 */
#include "app/reminders/actions/perform_reminder_action.h"
#include "app/reminders/actions/import_backend_tasks.h"
#include "app/reminders/testing/in_memory_reminders.h"
#include "testing/app/wall_time.h"
#include "testing/qt/qt_test_support.h"

#include <QSet>

#include <cerrno>

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

using zivo::testing::runTask;

// The real store and scheduler in memory, on a clock that stands at
// Tuesday 10 March 2026, 16:58 UTC unless a test moves it.
class ReminderActionTest : public ::testing::Test {
protected:
    // The body runs after clock and reminders are built, so building them must not depend on the
    // Qt application this call provides.
    ReminderActionTest() { zivo::testing::ensureQtApp(); }

    Json perform(const char* action) { return perform(Json::parse(action)); }
    Json perform(Json action) {
        return runTask(performReminderAction(reminders.services(), std::move(action), clock->now()));
    }
    void seed(QList<Reminder> list) { runTask(reminders.seed(std::move(list))); }
    Reminder open(const char* title, const char* due, Repeat repeat = Repeat::none()) const {
        return Reminder::create(QString::fromUtf8(title), wall(due), wall("2026-03-01T08:00"), repeat);
    }
    static Json said(bool success, const QString& message) {
        return Json{{"success", success}, {"message", json::fromQString(message)}};
    }

    // Declared before reminders because members are built in declaration order and reminders takes
    // this pointer. Sharing it lets a test move the very clock that was handed over.
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(wall("2026-03-10T16:58"), LocalZone::utc());
    zivo::testing::InMemoryReminders reminders{clock, LocalZone::utc()};
};

// The cases run against one growing store, so the new reminder is found by the id that was not
// there before. Titles would not do, as Call mum and Water the plants each come up more than once.
TEST_F(ReminderActionTest, AddingStoresTheReminderAndSaysWhen) {
    struct Case {
        const char* now;
        const char* action;
        const char* message;
        const char* title;
        const char* due;
        Repeat repeat;
    };
    // 10 March 2026 is a Tuesday, so a due time on the 12th is two days off and is said as
    // Thursday, while the 31st is 21 days off and is said as a date. Monthly and yearly rules take
    // their day, 31, from the due date. In the last case 8am has already passed at 16:58, so the
    // daily rule starts on the 11th.
    const Case cases[] = {
        {"2026-03-10T16:58", R"({"op":"add","text":"","title":"Call mum","due":"2026-03-10T17:00"})",
         "Reminder set in 2 minutes.", "Call mum", "2026-03-10T17:00", Repeat::none()},
        {"2026-03-10T10:00", R"({"op":"add","title":" Call mum ","due":"2026-03-10T17:00","repeat":null})",
         "Reminder set at 5 PM.", "Call mum", "2026-03-10T17:00", Repeat::none()},
        // Neither a due time nor words with a time: 09:00 next.
        {"2026-03-10T16:58", R"({"op":"add","text":"","title":"Water the plants"})", "Reminder set tomorrow at 9 AM.",
         "Water the plants", "2026-03-11T09:00", Repeat::none()},
        {"2026-03-10T08:00", R"({"op":"add","title":"Water the plants","due":"not a date"})", "Reminder set at 9 AM.",
         "Water the plants", "2026-03-10T09:00", Repeat::none()},
        // The user's own words win over the backend's title and time.
        {"2026-03-10T16:58",
         R"({"op":"add","text":"remind me to call mum tomorrow at 6pm","title":"Ring","due":"2026-03-12T10:00"})",
         "Reminder set tomorrow at 6 PM.", "Call mum", "2026-03-11T18:00", Repeat::none()},
        // Words without a time fall back to the backend's.
        {"2026-03-10T16:58", R"({"op":"add","text":"buy milk","title":"Buy milk","due":"2026-03-12T10:00"})",
         "Reminder set on Thursday at 10 AM.", "Buy milk", "2026-03-12T10:00", Repeat::none()},
        {"2026-03-10T16:58", R"({"op":"add","title":"Stretch","due":"2026-03-11T08:00","repeat":"daily"})",
         "Reminder set tomorrow at 8 AM, every day.", "Stretch", "2026-03-11T08:00", Repeat::daily()},
        {"2026-03-10T16:58", R"({"op":"add","title":"Stand-up","due":"2026-03-11T08:00","repeat":"weekdays"})",
         "Reminder set tomorrow at 8 AM, every weekday.", "Stand-up", "2026-03-11T08:00", Repeat::weekdays()},
        {"2026-03-10T16:58", R"({"op":"add","title":"Bins","due":"2026-03-11T08:00","repeat":"weekly"})",
         "Reminder set tomorrow at 8 AM, every week.", "Bins", "2026-03-11T08:00", Repeat::weekly()},
        {"2026-03-10T16:58", R"({"op":"add","title":"Rent","due":"2026-03-31T08:00","repeat":"monthly"})",
         "Reminder set on 31 March at 8 AM, every month.", "Rent", "2026-03-31T08:00", Repeat::monthly(31)},
        {"2026-03-10T16:58", R"({"op":"add","title":"Gran's birthday","due":"2026-03-31T08:00","repeat":"yearly"})",
         "Reminder set on 31 March at 8 AM, every year.", "Gran's birthday", "2026-03-31T08:00", Repeat::yearly(31)},
        // A repeat the parser found wins over the action's.
        {"2026-03-10T16:58",
         R"({"op":"add","text":"remind me to water the plants every day at 8am","title":"x","repeat":"weekly"})",
         "Reminder set tomorrow at 8 AM, every day.", "Water the plants", "2026-03-11T08:00", Repeat::daily()},
    };
    for (const Case& c : cases) {
        clock->set(wall(c.now));
        QSet<QString> before;
        for (const Reminder& r : reminders.list()) before.insert(r.id());
        EXPECT_EQ(perform(c.action), said(true, QString::fromUtf8(c.message))) << c.action;
        ASSERT_EQ(reminders.list().size(), before.size() + 1) << c.action;
        const auto stored = std::find_if(reminders.list().begin(), reminders.list().end(),
                                         [&](const Reminder& r) { return !before.contains(r.id()); });
        // Fatal, because the lines below read through the iterator and the end must not be
        // dereferenced.
        ASSERT_NE(stored, reminders.list().end()) << c.action;
        EXPECT_EQ(stored->title(), QString::fromUtf8(c.title)) << c.action;
        EXPECT_EQ(stored->createdAt(), wall(c.now)) << c.action;
        EXPECT_EQ(stored->due(), wall(c.due)) << c.action;
        EXPECT_EQ(stored->repeat(), c.repeat) << c.action;
        EXPECT_FALSE(stored->isCompleted());
        EXPECT_FALSE(stored->notificationIds().isEmpty()) << "scheduled through the scheduler: " << c.action;
    }
}

TEST_F(ReminderActionTest, AddingRefusesWhatCannotBeAReminder) {
    const QString passed = QStringLiteral("That time has passed.");
    const QString what = QStringLiteral("What should the reminder say?");
    EXPECT_EQ(perform(R"({"op":"add","title":"Call mum","due":"2026-03-10T16:57"})"), said(false, passed));
    // A due time equal to now counts as passed, so the earliest one accepted lies after the
    // clock's 16:58.
    EXPECT_EQ(perform(R"({"op":"add","title":"Call mum","due":"2026-03-10T16:58"})"), said(false, passed));
    EXPECT_EQ(perform(R"({"op":"add","text":"  ","title":""})"), said(false, what));
    EXPECT_EQ(perform(R"({"op":"add"})"), said(false, what));
    // A title or text of the wrong JSON type counts as missing, and a good due time does not make
    // up for it.
    EXPECT_EQ(perform(R"({"op":"add","title":42,"text":["x"],"due":"2026-03-11T09:00"})"), said(false, what));
    // A repeat no rule holds is said to be one, not stored as a single reminder.
    EXPECT_EQ(perform(R"({"op":"add","text":"water the plants every other day at 8"})"),
              said(false, QStringLiteral("I can only repeat every day, weekday, week, month or year.")));
    EXPECT_TRUE(reminders.list().isEmpty());
}

// A failed write does not undo the add: the reminder stays in the list marked unsaved, while the
// reply reports failure. The error code chooses the sentence, a full disk for ENOSPC and the
// folder that cannot be written for EACCES, and the failure's own text is not spoken.
TEST_F(ReminderActionTest, AReminderTheDiskCannotTakeIsKeptAndTheAnswerSaysWhy) {
    seed({open("Call mum", "2026-03-10T18:00")});
    const QString folder = QStringLiteral("/home/ann/.local/share/Zivo");
    reminders.failWrites(documents::SaveFailure{ENOSPC, folder, QStringLiteral("cannot write …"), {}});
    EXPECT_EQ(perform(R"({"op":"add","title":"Water the plants","due":"2026-03-10T17:08"})"),
              said(false, QStringLiteral("Your disk is full, so this reminder isn’t saved yet.")));
    ASSERT_EQ(reminders.list().size(), 2);
    const Reminder draft = reminders.list()[0];
    EXPECT_EQ(draft.title(), QStringLiteral("Water the plants"));
    EXPECT_TRUE(reminders.store().saveState().value().isUnsaved(draft.id()));

    reminders.failWrites(documents::SaveFailure{EACCES, folder, QStringLiteral("cannot write …"), {}});
    EXPECT_EQ(perform(R"({"op":"done","title":"Call mum"})"),
              said(false, QStringLiteral("Zivo can’t write to /home/ann/.local/share/Zivo. \"Call mum\" isn’t marked "
                                         "done yet.")));
}

TEST_F(ReminderActionTest, ALongTitleKeepsItsFirst200Characters) {
    Json action = Json::parse(R"({"op":"add","due":"2026-03-11T09:00"})");
    action["title"] = std::string(250, 'a');
    EXPECT_EQ(perform(action)["success"], true);
    ASSERT_EQ(reminders.list().size(), 1);
    EXPECT_EQ(reminders.list()[0].title(), QString(200, u'a'));
}

TEST_F(ReminderActionTest, ListingPerScopeSaysSixAtMost) {
    // Buy milk is seeded last but due first, so the list must be sorted by time. At 16:58 Pay rent
    // is overdue, Call mum is two minutes off and Dentist is tomorrow; the completed Buy milk
    // shows only under the scope "all".
    seed({open("Pay rent", "2026-03-10T09:00"), open("Call mum", "2026-03-10T17:00"),
          open("Dentist", "2026-03-11T10:00"),
          open("Buy milk", "2026-03-10T08:00").copyWith({.completedAt = wall("2026-03-10T08:05")})});
    EXPECT_EQ(perform(R"({"op":"list","scope":"today"})"),
              said(true, "You have 2 reminders today: Pay rent (overdue) and Call mum in 2 minutes."));
    EXPECT_EQ(perform(R"({"op":"list","scope":"open"})"),
              said(true,
                   "You have 3 reminders: Pay rent (overdue), Call mum in 2 minutes and Dentist tomorrow at "
                   "10 AM."));
    EXPECT_EQ(perform(R"({"op":"list","scope":"all"})"),
              said(true,
                   "You have 4 reminders: Buy milk (done), Pay rent (overdue), Call mum in 2 minutes and "
                   "Dentist tomorrow at 10 AM."));

    // A snoozed reminder goes by its snooze time.
    seed({open("Stretch", "2026-03-10T12:00").copyWith({.snoozedUntil = wall("2026-03-12T12:00")})});
    // Stretch was due today at 12:00, but its snooze to 12 March takes it out of today, so the
    // count stays at 2.
    EXPECT_EQ(perform(R"({"op":"list","scope":"today"})")["message"],
              "You have 2 reminders today: Pay rent (overdue) and Call mum in 2 minutes.");

    // Four more bring the open count to 3 + 1 + 4 = 8, so six are named and 2 are left over. The
    // temporary string lives until the whole seed statement ends, long enough for open to copy it
    // into a QString.
    for (int i = 0; i < 4; ++i) seed({open(("Later " + std::to_string(i)).c_str(), "2026-03-20T09:00")});
    EXPECT_EQ(perform(R"({"op":"list","scope":"open"})")["message"],
              "You have 8 reminders: Pay rent (overdue), Call mum in 2 minutes, Dentist tomorrow at 10 AM, Stretch "
              "on Thursday at 12 PM, Later 0 on 20 March at 9 AM and Later 1 on 20 March at 9 AM, and 2 more.");
}

TEST_F(ReminderActionTest, ListingNothing) {
    EXPECT_EQ(perform(R"({"op":"list","scope":"open"})"), said(true, "Your list is empty."));
    seed({open("Dentist", "2026-03-11T10:00")});
    // The store holds a reminder but none for today, so the reply differs from the one for an
    // empty list.
    EXPECT_EQ(perform(R"({"op":"list","scope":"today"})"), said(true, "Nothing is due today."));
    // Without a scope the reminder due tomorrow is still listed, so the default is not "today".
    EXPECT_EQ(perform(R"({"op":"list"})"), said(true, "You have 1 reminder: Dentist tomorrow at 10 AM."));
}

TEST_F(ReminderActionTest, CompletingByTitle) {
    // The completed Milk is an exact match for the word milk but must be passed over, since only
    // open reminders can be ticked off.
    seed({open("Buy milk", "2026-03-10T18:00"), open("Milk the cow", "2026-03-10T19:00"),
          open("Milk", "2026-03-10T20:00").copyWith({.completedAt = wall("2026-03-10T08:00")}),
          open("Feed the cat", "2026-03-10T21:00"), open("Feed the dog", "2026-03-10T21:30"),
          open("Feed the fish", "2026-03-10T22:00"), open("Feed the bird", "2026-03-10T22:30"),
          open("Take pills", "2026-03-11T08:00", Repeat::daily())});

    EXPECT_EQ(perform(R"({"op":"done","title":"milk"})"), said(false, "Which one: Buy milk or Milk the cow?"));
    // Four titles contain the word, but the question names just the first three.
    EXPECT_EQ(perform(R"({"op":"done","title":"feed"})"),
              said(false, "Which one: Feed the cat or Feed the dog or Feed the fish?"));
    EXPECT_EQ(perform(R"({"op":"done","title":"walk"})"), said(false, "Not on your list."));
    EXPECT_EQ(perform(R"({"op":"done","title":"  "})"), said(false, "Which reminder is done?"));
    EXPECT_EQ(perform(R"({"op":"done","title":7})"), said(false, "Which reminder is done?"));

    // The exact title wins over titles that contain it.
    EXPECT_EQ(perform(R"({"op":"done","title":" BUY MILK "})"), said(true, "Done."));
    EXPECT_EQ(perform(R"({"op":"done","title":"milk"})"), said(true, "Done."));
    for (const Reminder& r : reminders.list()) {
        if (r.title().contains(u"ilk")) {
            EXPECT_TRUE(r.isCompleted()) << r.title().toStdString();
        }
    }
    // Done early, on the 10th, this ticks off the occurrence of the 11th, so the next one is
    // Thursday the 12th.
    EXPECT_EQ(perform(R"({"op":"done","title":"pills"})"), said(true, "Done. Next: on Thursday at 8 AM."));
}

// An unknown name, a missing op, an op that is not a string and an action that is not an object
// get the same refusal.
TEST_F(ReminderActionTest, AnUnknownOperationIsRefused) {
    const Json refused = said(false, "That reminder request isn’t supported.");
    EXPECT_EQ(perform(R"({"op":"snooze"})"), refused);
    EXPECT_EQ(perform(R"({"kind":"reminder"})"), refused);
    EXPECT_EQ(perform(R"({"op":3})"), refused);
    EXPECT_EQ(perform(Json("add")), refused);
}

// Of the six entries the last three are skipped: a blank title, a title that is a number and an
// entry that is not an object.
TEST_F(ReminderActionTest, ImportingTwiceStoresEachTaskOnce) {
    const Json tasks = Json::parse(R"([
        {"id": 1, "title": "Renew passport", "due": "2026-03-12T10:00", "done": false, "created": "2026-02-01T08:00"},
        {"id": 2, "title": "Old chore", "due": "2026-03-01T10:00", "done": false, "created": "nonsense"},
        {"id": 3, "title": "Posted letter", "due": null, "done": true},
        {"id": 4, "title": "  ", "due": "2026-03-12T10:00"},
        {"id": 5, "title": 12},
        "not a task"
    ])");
    EXPECT_EQ(runTask(importBackendTasks(reminders.services(), tasks, clock->now())), 3);
    // The same tasks again add nothing, so an import can be repeated without making duplicates.
    EXPECT_EQ(runTask(importBackendTasks(reminders.services(), tasks, clock->now())), 0);
    ASSERT_EQ(reminders.list().size(), 3);
    const auto find = [&](const char* title) {
        return *std::find_if(reminders.list().begin(), reminders.list().end(),
                             [&](const Reminder& r) { return r.title() == QString::fromUtf8(title); });
    };
    const Reminder passport = find("Renew passport");
    EXPECT_EQ(passport.due(), wall("2026-03-12T10:00"));
    EXPECT_EQ(passport.createdAt(), wall("2026-02-01T08:00"));
    EXPECT_EQ(passport.nudgeCount(), 0);
    EXPECT_FALSE(passport.isCompleted());
    const Reminder chore = find("Old chore");
    // Open and already overdue, it comes in with a count of 3, where the task still to come has 0.
    EXPECT_EQ(chore.nudgeCount(), 3);
    // A creation time that cannot be read falls back to now.
    EXPECT_EQ(chore.createdAt(), wall("2026-03-10T16:58"));
    EXPECT_FALSE(chore.isCompleted());
    const Reminder letter = find("Posted letter");
    // With no due time it gets the next 09:00, which at 16:58 is tomorrow's; a task marked done is
    // completed as of now.
    EXPECT_EQ(letter.due(), wall("2026-03-11T09:00"));
    EXPECT_EQ(letter.completedAt(), wall("2026-03-10T16:58"));
    EXPECT_EQ(runTask(importBackendTasks(reminders.services(), Json::object(), clock->now())), 0);
}

}  // namespace
}  // namespace zivo::reminders
