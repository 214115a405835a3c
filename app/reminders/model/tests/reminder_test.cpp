/*
 * Pins down how a Reminder is read from and written to JSON, copied, compared, printed and given
 * an id. Most cases decode a short JSON text through decodeReminder, with kNow as the fallback
 * time, and then check the accessors or the JSON written back. Reading has two levels of
 * strictness: some unreadable values quietly take a default, while others reject the whole record
 * with an error text. The round-trip check leans on operator==, which has its own test further
 * down.
 */
#include "app/reminders/model/reminder.h"
#include "testing/app/wall_time.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

// Stands in for the current time while decoding. A missing or unreadable due or createdAt takes
// exactly this value, so the tests can compare against it.
const LocalDateTime kNow = wall("2026-06-17T12:34:56.789");

// Decodes text that is expected to be valid. EXPECT_TRUE reports a failure with the decoder's
// error but does not stop the test, so the empty reminder at the end keeps the caller from reading
// an empty optional.
Reminder decodeReminder(const char* text, const LocalZone& zone = LocalZone::utc()) {
    QString error;
    const auto reminder = Reminder::fromJson(Json::parse(text), kNow, zone, &error);
    EXPECT_TRUE(reminder) << text << ": " << error.toStdString();
    return reminder.value_or(Reminder{{}, {}, {}, {}, {}, {}});
}

// A record with a value for each field, though completedAt is null. Several tests below depend on
// its details: the snooze, the nudge count of 1 and the order of the two notification ids.
Reminder sample() {
    return decodeReminder(R"({"id":"x1","title":"Pay rent","notes":"by transfer","due":"2026-06-17T09:00:00.000",)"
                          R"("repeat":{"kind":"monthly","dayOfMonth":31},"createdAt":"2026-06-01T08:00:00.000",)"
                          R"("completedAt":null,"snoozedUntil":"2026-06-17T09:10:00.000","nudgeCount":1,)"
                          R"("notificationIds":[654725296,654725303],"isAlarm":false})");
}

TEST(Reminder, OnlyAnIdDecodesToDefaults) {
    const Reminder r = decodeReminder(R"({"id":"abc"})");
    EXPECT_EQ(r.id(), u"abc");
    EXPECT_EQ(r.title(), u"");
    EXPECT_EQ(r.notes(), u"");
    EXPECT_EQ(r.due(), kNow);
    EXPECT_EQ(r.createdAt(), kNow);
    EXPECT_EQ(r.repeat(), Repeat::none());
    EXPECT_EQ(r.completedAt(), std::nullopt);
    EXPECT_EQ(r.snoozedUntil(), std::nullopt);
    EXPECT_EQ(r.nudgeCount(), 0);
    EXPECT_TRUE(r.notificationIds().isEmpty());
    EXPECT_FALSE(r.isAlarm());
}

// Compares the text itself, so key order, the explicit null for completedAt and the three-digit
// fractions are all part of the format. A change to any of them breaks this test even if the data
// still reads back.
TEST(Reminder, WritesEveryFieldInDocumentOrder) {
    EXPECT_EQ(sample().toJson().dump(2),
              R"({
  "id": "x1",
  "title": "Pay rent",
  "notes": "by transfer",
  "due": "2026-06-17T09:00:00.000",
  "repeat": {
    "kind": "monthly",
    "dayOfMonth": 31
  },
  "createdAt": "2026-06-01T08:00:00.000",
  "completedAt": null,
  "snoozedUntil": "2026-06-17T09:10:00.000",
  "nudgeCount": 1,
  "notificationIds": [
    654725296,
    654725303
  ],
  "isAlarm": false
})");
    const Reminder r = sample();
    EXPECT_EQ(decodeReminder(r.toJson().dump().c_str()), r);
}

TEST(Reminder, UnreadableValuesTakeTheirDefaults) {
    // Null text becomes empty, and a date that is no date (a word, a number, a boolean, 30
    // February) takes its default: now for due and createdAt, none for the other two. Fractions
    // are cut towards zero, so 2.9 gives 2 and -3.5 gives -3, and list entries that are not
    // numbers are dropped without failing the list.
    const Reminder r = decodeReminder(R"({"id":"a","title":null,"notes":null,"due":"soon","createdAt":17,)"
                                      R"("completedAt":"2026-02-30T00:00","snoozedUntil":true,"nudgeCount":2.9,)"
                                      R"("notificationIds":[1,"x",2.7,null,-3.5],"isAlarm":null,"repeat":"daily"})");
    EXPECT_EQ(r.title(), u"");
    EXPECT_EQ(r.due(), kNow);
    EXPECT_EQ(r.createdAt(), kNow);
    EXPECT_EQ(r.completedAt(), std::nullopt);
    EXPECT_EQ(r.snoozedUntil(), std::nullopt);
    EXPECT_EQ(r.nudgeCount(), 2);
    EXPECT_EQ(r.notificationIds(), (QList<qint64>{1, 2, -3}));
    EXPECT_FALSE(r.isAlarm());
    EXPECT_EQ(r.repeat(), Repeat::none());
}

TEST(Reminder, HugeNumbersAreClampedNotOverflowed) {
    // Converting a floating-point number that is out of range to an integer is undefined in C++,
    // so the limits have to be applied first. The last id is 2^64 - 1, which fits an unsigned
    // 64-bit integer but not qint64, and it too ends at the maximum.
    const Reminder r =
        decodeReminder(R"({"id":"a","nudgeCount":1e300,"notificationIds":[1e300,-1e300,18446744073709551615]})");
    EXPECT_EQ(r.nudgeCount(), std::numeric_limits<int>::max());
    EXPECT_EQ(r.notificationIds(),
              (QList<qint64>{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(),
                             std::numeric_limits<qint64>::max()}));
}

TEST(Reminder, WrongTypesRejectTheWholeRecord) {
    // Only id must be present and a string. For title, notes, nudgeCount, notificationIds and
    // isAlarm a value of the wrong type is fatal, though null is accepted, as the test of
    // unreadable values shows. A bad dayOfMonth inside repeat fails the reminder around it, and so
    // does a root that is not an object.
    for (const char* text :
         {R"({"title":"no id"})", R"({"id":7})", R"({"id":null})", R"({"id":"a","title":5})",
          R"({"id":"a","notes":false})", R"({"id":"a","nudgeCount":"1"})", R"({"id":"a","notificationIds":{"a":1}})",
          R"({"id":"a","notificationIds":3})", R"({"id":"a","isAlarm":"true"})", R"({"id":"a","isAlarm":1})",
          R"({"id":"a","repeat":{"kind":"monthly","dayOfMonth":"3"}})", R"(["id","a"])", R"("a")"}) {
        QString error;
        EXPECT_FALSE(Reminder::fromJson(Json::parse(text), kNow, LocalZone::utc(), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST(Reminder, ZonedDueIsReadAsLocalAndWrittenWithoutDesignator) {
    // London is on +01:00 in June, so 09:00Z becomes 10:00 on the wall, while createdAt already
    // carries +01:00 and keeps its 09:00. The fraction is written with three digits, or with six
    // when there are microseconds to keep.
    const Reminder r = decodeReminder(
        R"({"id":"a","due":"2026-06-17T09:00:00Z","createdAt":"2026-06-17T09:00:00.000001+01:00"})", london());
    EXPECT_EQ(r.due(), wall("2026-06-17T10:00"));
    EXPECT_EQ(r.toJson()["due"], "2026-06-17T10:00:00.000");
    EXPECT_EQ(r.toJson()["createdAt"], "2026-06-17T09:00:00.000001");
}

// Across the clocks' changes the document keeps what the user chose: a time
// the spring night skips stays as written, and the second showing of an
// autumn hour keeps its offset, so both read back unchanged.
TEST(Reminder, DaylightSavingTimesReadBackAsWritten) {
    const LocalZone newYork{QTimeZone("America/New_York")};
    const Reminder skipped = decodeReminder(
        R"({"id":"a","due":"2026-03-08T02:30:00.000","repeat":{"kind":"daily"},"createdAt":"2026-03-01T08:00:00.000"})",
        newYork);
    EXPECT_EQ(skipped.due(), wall("2026-03-08T02:30"));
    EXPECT_EQ(skipped.toJson()["due"], "2026-03-08T02:30:00.000");

    // New York shows 01:15 twice that night: at -04:00 (05:15 UTC) and again at -05:00 (06:15
    // UTC). Without the offset in the text the second could not be told from the first.
    const Reminder second = decodeReminder(
        R"({"id":"b","due":"2026-11-01T01:15:00.000-05:00","createdAt":"2026-11-01T01:30:00.000"})", newYork);
    EXPECT_EQ(second.toJson()["due"], "2026-11-01T01:15:00.000-05:00");
    EXPECT_EQ(newYork.toInstant(second.due()), LocalZone::utc().toInstant(wall("2026-11-01T06:15")));
}

// A field left out of the argument keeps its old value, so an empty optional cannot mean "remove".
// That is why completedAt and snoozedUntil have separate clear flags, which win even when a new
// value is given as well.
TEST(Reminder, CopyReplacesGivenFieldsAndClearFlagsWin) {
    const Reminder r = sample();
    const Reminder done = r.copyWith({.completedAt = wall("2026-06-17T09:30")});
    EXPECT_EQ(done.completedAt(), wall("2026-06-17T09:30"));
    EXPECT_EQ(done.snoozedUntil(), r.snoozedUntil());

    const Reminder cleared = done.copyWith({.completedAt = wall("2026-06-18T00:00"),
                                            .snoozedUntil = wall("2026-06-18T00:00"),
                                            .clearCompletedAt = true,
                                            .clearSnoozedUntil = true});
    EXPECT_EQ(cleared.completedAt(), std::nullopt);
    EXPECT_EQ(cleared.snoozedUntil(), std::nullopt);

    // Zero and an empty list count as given values here, not as left out.
    const Reminder changed = r.copyWith({.title = QStringLiteral("Pay gas"),
                                         .due = wall("2026-07-01T09:00"),
                                         .repeat = Repeat::daily(),
                                         .nudgeCount = 0,
                                         .notificationIds = QList<qint64>{},
                                         .isAlarm = true});
    EXPECT_EQ(changed.title(), u"Pay gas");
    EXPECT_EQ(changed.due(), wall("2026-07-01T09:00"));
    EXPECT_EQ(changed.repeat(), Repeat::daily());
    EXPECT_EQ(changed.nudgeCount(), 0);
    EXPECT_TRUE(changed.notificationIds().isEmpty());
    EXPECT_TRUE(changed.isAlarm());
    EXPECT_EQ(changed.id(), r.id());
    EXPECT_EQ(changed.notes(), r.notes());
    EXPECT_EQ(changed.createdAt(), r.createdAt());
    EXPECT_EQ(changed.snoozedUntil(), r.snoozedUntil());

    EXPECT_EQ(r.copyWith({}), r);
}

TEST(Reminder, OverdueGoesByEffectiveTimeAndNeverWhenDone) {
    const Reminder base = decodeReminder(R"({"id":"a","due":"2026-06-17T09:00:00.000"})");
    // The comparison is strict: at exactly 09:00 a reminder due at 09:00 is not yet overdue, one
    // microsecond later it is. A snooze to 10:00 replaces the due time, so 09:30 is not overdue
    // and 10:30 is.
    struct Case {
        Reminder reminder;
        LocalDateTime now;
        bool overdue;
    } cases[] = {
        {base, wall("2026-06-17T09:00:00.000001"), true},
        {base, wall("2026-06-17T09:00"), false},
        {base, wall("2026-06-17T08:59"), false},
        {base.copyWith({.completedAt = wall("2026-06-17T09:01")}), wall("2026-06-18T00:00"), false},
        {base.copyWith({.snoozedUntil = wall("2026-06-17T10:00")}), wall("2026-06-17T09:30"), false},
        {base.copyWith({.snoozedUntil = wall("2026-06-17T10:00")}), wall("2026-06-17T10:30"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.reminder.isOverdue(c.now), c.overdue)
            << c.reminder.toString().toStdString() << " at " << c.now.toString().toStdString();
}

TEST(Reminder, EqualityAndHashCoverEveryField) {
    const Reminder r = sample();
    EXPECT_EQ(r, sample());
    EXPECT_EQ(qHash(r), qHash(sample()));
    // Each variant differs from r in a single field, some by very little: one microsecond, the
    // case of one letter, or the same notification ids in another order, which counts as a
    // difference.
    const Reminder variants[] = {
        r.copyWith({.title = QStringLiteral("Pay Rent")}),
        r.copyWith({.due = wall("2026-06-17T09:00:00.000001")}),
        r.copyWith({.repeat = Repeat::monthly()}),
        r.copyWith({.completedAt = wall("2026-06-17T09:00")}),
        r.copyWith({.clearSnoozedUntil = true}),
        r.copyWith({.nudgeCount = 2}),
        r.copyWith({.notificationIds = QList<qint64>{654725303, 654725296}}),
        r.copyWith({.isAlarm = true}),
        Reminder{r.id(), r.title(), QStringLiteral("other notes"), r.due(), r.repeat(), r.createdAt(), r.completedAt(),
                 r.snoozedUntil(), r.nudgeCount(), r.notificationIds(), r.isAlarm()},
        Reminder{r.id(), r.title(), r.notes(), r.due(), r.repeat(), wall("2026-06-01T08:00:01"), r.completedAt(),
                 r.snoozedUntil(), r.nudgeCount(), r.notificationIds(), r.isAlarm()},
    };
    QSet<Reminder> all{r};
    for (const Reminder& v : variants) {
        EXPECT_NE(v, r) << v.toString().toStdString();
        all.insert(v);
    }
    // A QSet drops an element only when an equal one is already there, so the full size shows that
    // the variants also differ from one another, not just from r.
    EXPECT_EQ(all.size(), 1 + int(std::size(variants)));
    // Repeat days compare as a set inside a reminder too.
    const Reminder custom = r.copyWith({.repeat = Repeat::customDays({1, 3})});
    EXPECT_EQ(custom, r.copyWith({.repeat = Repeat::customDays({3, 1})}));
}

TEST(Reminder, TextForm) {
    // Only the kind of the repeat is shown; its day, 31, is not.
    EXPECT_EQ(sample().toString(),
              u"Reminder(x1, \"Pay rent\", due: 2026-06-17T09:00:00.000, monthly, "
              u"snoozed→2026-06-17T09:10:00.000)");
    EXPECT_EQ(sample().copyWith({.completedAt = kNow, .clearSnoozedUntil = true}).toString(),
              u"Reminder(x1, \"Pay rent\", due: 2026-06-17T09:00:00.000, monthly, done)");
}

TEST(Reminder, NewIdIsBase36MicrosecondsThenEightSecureRandomDigits) {
    // 2026-06-17T12:00:00Z in microseconds is 1781697600000000 = "hjk4ksyyo0" in base 36.
    const Instant at = utcInstant("2026-06-17T12:00");
    ASSERT_EQ(at.time_since_epoch().count(), 1781697600000000);
    static const QRegularExpression form(QStringLiteral("^[0-9a-z]{18}$"));
    QSet<QString> tails;
    // All fifty ids share one instant, so only the tails can tell them apart. Microseconds take
    // ten base-36 digits from 36^9 up to 36^10, which lasts until about 2085, so the tail starts
    // at index 10.
    for (int i = 0; i < 50; ++i) {
        const QString id = Reminder::newId(at);
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        EXPECT_TRUE(id.startsWith(u"hjk4ksyyo0")) << id.toStdString();
        tails.insert(id.mid(10));
    }
    // With 36^8 possible tails, about 2.8 million million, a repeat among fifty is very unlikely;
    // the bound still leaves room for a few.
    EXPECT_GT(tails.size(), 45);
    EXPECT_EQ(Reminder::newId().size(), 18);

    const Reminder created =
        Reminder::create(QStringLiteral("Call mum"), wall("2026-06-18T18:00"), kNow, Repeat::weekly(), true);
    EXPECT_EQ(created.id().size(), 18);
    EXPECT_EQ(created.notes(), u"");
    EXPECT_EQ(created.createdAt(), kNow);
    EXPECT_EQ(created.repeat(), Repeat::weekly());
    EXPECT_TRUE(created.isAlarm());
    EXPECT_NE(created.id(), Reminder::create(QStringLiteral("Call mum"), kNow, kNow).id());
}

}  // namespace
}  // namespace zivo::reminders
