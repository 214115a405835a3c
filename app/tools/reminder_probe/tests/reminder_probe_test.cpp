/*
 * Runs the built probe as a child process and checks its exit status and standard output, in many
 * cases to the exact byte. Each run gets its own TZ, and expected times rest on a given --now or
 * on times in the reminder, so the results do not depend on the machine's zone or the date. One
 * helper serves commands fed by arguments, the other those that read standard input.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include "testing/app/probe_run.h"

namespace {

using zivo::testing::ProbeRun;

ProbeRun runProbe(const QStringList& args, const QString& tz = QStringLiteral("UTC")) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Changes a copy of the environment, so only the child sees the zone and the test process
    // keeps its own.
    env.insert(QStringLiteral("TZ"), tz);
    return zivo::testing::runProbe(QStringLiteral(REMINDER_PROBE_PATH), args, std::chrono::seconds(10), env);
}

// The probe in UTC with `input` on its standard input.
struct PipedRun {
    // False when the probe does not start or takes more than ten seconds; the exit code means
    // nothing then.
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
};
PipedRun runProbeWithInput(const QStringList& args, const QByteArray& input) {
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(REMINDER_PROBE_PATH), args);
    probe.write(input);
    // Sends end of input. A command that reads lines until the end would otherwise wait until the
    // time-out.
    probe.closeWriteChannel();
    PipedRun run;
    run.finished = probe.waitForFinished(10000);
    run.exitCode = probe.exitCode();
    run.out = probe.readAllStandardOutput();
    return run;
}

// The input leaves out notes, completedAt, snoozedUntil, nudgeCount, notificationIds and isAlarm;
// the output must hold them all, in this key order. Day 31 is kept as given although the due date
// is the 17th.
TEST(ReminderProbe, NormalizeFillsEveryDefault) {
    const auto run = runProbe(
        {QStringLiteral("normalize-reminder"),
         QStringLiteral(R"({"id":"x1","title":"Pay rent","due":"2026-06-17T09:00:00.000",)"
                        R"("createdAt":"2026-06-01T08:00:00.000","repeat":{"kind":"monthly","dayOfMonth":31}})")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              uR"({"id": "x1", "title": "Pay rent", "notes": "", "due": "2026-06-17T09:00:00.000", )"
              uR"("repeat": {"kind": "monthly", "dayOfMonth": 31}, "createdAt": "2026-06-01T08:00:00.000", )"
              uR"("completedAt": null, "snoozedUntil": null, "nudgeCount": 0, "notificationIds": [], "isAlarm": false})"
              u"\n");
}

TEST(ReminderProbe, NormalizeReadsZonedTimesInTheProbesZone) {
    const QString reminder =
        QStringLiteral(R"({"id":"a","due":"2026-06-17T09:00:00Z","createdAt":"2026-01-01T12:00:00Z"})");
    // London is an hour ahead of UTC in June and level with it in January, so 09:00Z becomes 10:00
    // while 12:00Z stays. A fixed offset would fail one of the two checks.
    const auto london = runProbe({QStringLiteral("normalize-reminder"), reminder}, QStringLiteral("Europe/London"));
    EXPECT_TRUE(london.out.contains(u"\"due\": \"2026-06-17T10:00:00.000\"")) << qPrintable(london.out);
    EXPECT_TRUE(london.out.contains(u"\"createdAt\": \"2026-01-01T12:00:00.000\"")) << qPrintable(london.out);
}

// The due time equals --now, yet the answer is the following occurrence, so a time equal to now
// does not count as next. February 2026 has 28 days, so day 31 falls on the 28th.
TEST(ReminderProbe, NextFollowsTheRepeatRule) {
    const auto run = runProbe(
        {QStringLiteral("next"),
         QStringLiteral(R"({"id":"m","due":"2026-01-31T10:00:00.000","repeat":{"kind":"monthly","dayOfMonth":31}})"),
         QStringLiteral("--now"), QStringLiteral("2026-01-31T10:00:00.000")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, u"{\"next\": \"2026-02-28T10:00:00.000\"}\n");

    // A reminder without a repeat has no next time, even when its due time still lies ahead of
    // --now. This run also covers the "--now=value" form.
    const auto once = runProbe({QStringLiteral("next"), QStringLiteral(R"({"id":"o","due":"2026-01-31T10:00:00.000"})"),
                                QStringLiteral("--now=2026-01-01T00:00:00.000")});
    EXPECT_EQ(once.out, u"{\"next\": null}\n");
}

TEST(ReminderProbe, NewIdIsTimeThenEightRandomCharacters) {
    const auto first = runProbe({QStringLiteral("newid")});
    const auto second = runProbe({QStringLiteral("newid")});
    EXPECT_EQ(first.exitCode, 0);
    // Checks the length and the alphabet of the whole id, not where its first part ends. The
    // closing \n pins the single line of output.
    static const QRegularExpression form(QStringLiteral(R"(^\{"id": "[0-9a-z]{18}"\}\n$)"));
    EXPECT_TRUE(form.match(first.out).hasMatch()) << qPrintable(first.out);
    EXPECT_NE(first.out, second.out);
}

// Offsets count from 0 and `end` is exclusive: "tomorrow" takes up 22 to 29 and ends at 30. The
// bare 6 is read as 18:00 and reported under assumptions, and the seconds of --now do not reach
// the result.
TEST(ReminderProbe, ParsePrintsTheProposal) {
    const auto run =
        runProbe({QStringLiteral("parse"), QStringLiteral("--now"), QStringLiteral("2026-06-17T14:20:30.250"),
                  QStringLiteral("remind me to call mum tomorrow at 6")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(
        run.out,
        uR"({"text": "remind me to call mum tomorrow at 6", "title": "Call mum", "when": "2026-06-18T18:00:00.000", )"
        uR"("repeat": {"kind": "none"}, "confidence": 0.9, "parts": [)"
        uR"({"kind": "filler", "start": 0, "end": 12, "text": "remind me to"}, )"
        uR"({"kind": "date", "start": 22, "end": 30, "text": "tomorrow"}, )"
        uR"({"kind": "time", "start": 31, "end": 35, "text": "at 6"}], )"
        uR"("assumptions": ["assumedPm"], "hasDate": true, "isAlarm": false})"
        u"\n");
}

// Without a positional text, the sentences come from standard input. --now is a Wednesday, so the
// next Tuesday is 23 June, and "evening" stands for 19:00.
TEST(ReminderProbe, ParseWithoutTextReadsOneSentencePerLine) {
    const PipedRun run =
        runProbeWithInput({QStringLiteral("parse"), QStringLiteral("--now"), QStringLiteral("2026-06-17T14:20:30.250")},
                          "call mum tomorrow at 6\nbins out every tuesday evening\n");
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    // Must stop the test on a mismatch, since both lines are indexed below.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(uR"({"text": "call mum tomorrow at 6", "title": "Call mum")"))
        << qPrintable(lines[0]);
    EXPECT_TRUE(lines[1].contains(uR"("title": "Bins out", "when": "2026-06-23T19:00:00.000")"))
        << qPrintable(lines[1]);
}

TEST(ReminderProbe, IdsPrintsTheSlotBaseAndTheElevenIds) {
    // A non-ASCII id checks that the argument is read as UTF-8 before hashing.
    const struct {
        QString id;
        int base;
    } cases[] = {{QStringLiteral("abc"), 654725296}, {QStringLiteral("\u00e9"), 203007040}};
    for (const auto& c : cases) {
        const auto run = runProbe({QStringLiteral("ids"), c.id});
        EXPECT_EQ(run.exitCode, 0);
        QStringList ids;
        // The ids follow on from the base without gaps: for "abc" they run from 654725296 to
        // 654725306.
        for (int slot = 0; slot < 11; ++slot) ids.append(QString::number(c.base + slot));
        EXPECT_EQ(run.out, QStringLiteral("{\"base\": %1, \"ids\": [%2]}\n").arg(c.base).arg(ids.join(u", ")));
    }
}

// One planned notification without its body, which the buddy picks at random.
QString describePlanned(const QJsonValue& item) {
    const QJsonObject o = item.toObject();
    // The last three strings go in through one arg call, so a percent sign inside the payload is
    // not taken for a place marker.
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(o.value(u"kind").toString())
        .arg(o.value(u"id").toInteger())
        .arg(o.value(u"at").toString(), o.value(u"match").toString(), o.value(u"payload").toString());
}

TEST(ReminderProbe, PlanPrintsTheNotificationsInTimeOrderWithTheGivenSettings) {
    const QString reminder = QStringLiteral(R"({"id":"r1","title":"Call mum","due":"2026-03-10T23:00:00.000"})");
    const int base = 109296320;  // the slot base of "r1"
    // Builds the four expected lines for a day and an hour. The main one uses slot 0 on the hour;
    // the nudges use slots 8 to 10 at 5, 10 and 15 minutes past, so the last id is 109296330.
    const auto expected = [base](const QString& day, const QString& hour) {
        const auto line = [&](const char* kind, int slot, const char* minute, int level) {
            // Each arg call fills the lowest markers left, so the calls must keep this order. %1
            // occurs twice and the first call fills both.
            return QStringLiteral(
                       "%1 %2 %3T%4:%5:00.000 none {\"reminderId\":\"r1\",\"nudgeLevel\":%6,\"kind\":\"%1\"}")
                .arg(QLatin1String(kind))
                .arg(base + slot)
                .arg(day, hour, QLatin1String(minute))
                .arg(level);
        };
        return QStringList{line("main", 0, "00", 0), line("nudge", 8, "05", 1), line("nudge", 9, "10", 2),
                           line("nudge", 10, "15", 3)};
    };
    // The first case passes no settings and 23:00 stays, so quiet hours are off unless asked for.
    // In the second, 23:00 lies inside them and everything moves to 07:00 the next day, with the
    // gaps between the nudges kept.
    const struct {
        QStringList settings;
        QStringList expected;
    } cases[] = {
        {{}, expected(QStringLiteral("2026-03-10"), QStringLiteral("23"))},
        // Quiet hours (22:00-07:00 by default) move the notifications to their end.
        {{QStringLiteral("--settings"), QStringLiteral(R"({"quietHoursEnabled":true})")},
         expected(QStringLiteral("2026-03-11"), QStringLiteral("07"))},
    };
    for (const auto& c : cases) {
        const auto run = runProbe(QStringList{QStringLiteral("plan"), reminder, QStringLiteral("--now"),
                                              QStringLiteral("2026-03-10T09:00:00.000")} +
                                  c.settings);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.count(u'\n'), 1) << qPrintable(run.out);
        const QJsonArray planned = run.json().value(u"notifications").toArray();
        QStringList got;
        for (const QJsonValue& item : planned) {
            got.append(describePlanned(item));
            EXPECT_EQ(item.toObject().value(u"title").toString(), QStringLiteral("Call mum"));
            EXPECT_FALSE(item.toObject().value(u"body").toString().isEmpty());
        }
        // Comparing whole lists checks the number and the order of the notifications as well as
        // their content.
        EXPECT_EQ(got, c.expected) << qPrintable(run.out);
    }
}

// The cases fail at different stages: decoding the reminder, JSON syntax, the value of --now, a
// missing option value, an unknown option, a missing positional, the settings, and an unknown
// command. The empty last list runs the probe with no arguments.
TEST(ReminderProbe, RejectedInputPrintsAnErrorAndExitsOne) {
    const QStringList cases[] = {
        {QStringLiteral("normalize-reminder"), QStringLiteral(R"({"title":"no id"})")},
        {QStringLiteral("normalize-reminder"), QStringLiteral("{not json")},
        {QStringLiteral("next"), QStringLiteral(R"({"id":"a"})"), QStringLiteral("--now"), QStringLiteral("tomorrow")},
        {QStringLiteral("next"), QStringLiteral(R"({"id":"a"})"), QStringLiteral("--now")},
        {QStringLiteral("newid"), QStringLiteral("--bogus"), QStringLiteral("1")},
        {QStringLiteral("ids")},
        {QStringLiteral("plan"), QStringLiteral(R"({"title":"no id"})"), QStringLiteral("--now=2026-03-10T09:00:00")},
        {QStringLiteral("plan"), QStringLiteral(R"({"id":"a","due":"2026-03-10T10:00:00"})"),
         QStringLiteral("--now=2026-03-10T09:00:00"), QStringLiteral("--settings"), QStringLiteral("{not json")},
        {QStringLiteral("no-such-command")},
        {},
    };
    for (const QStringList& args : cases) {
        const auto run = runProbe(args);
        EXPECT_EQ(run.exitCode, 1) << qPrintable(args.join(u' '));
        // Only the start is compared, so the wording of a message may change without breaking the
        // test.
        EXPECT_TRUE(run.out.startsWith(u"{\"error\": \"")) << qPrintable(run.out);
        EXPECT_EQ(run.out.count(u'\n'), 1) << qPrintable(run.out);
    }
}

// The sentences come on standard input; only the summary is printed.
TEST(ReminderProbe, TimeParsesTheBatchInProcessAndPrintsOnlyTheSummary) {
    // The input ends with an empty line. It counts as a sentence too, which is why the summary
    // must say 3.
    const PipedRun run =
        runProbeWithInput({QStringLiteral("time"), QStringLiteral("--now"), QStringLiteral("2026-06-17T09:00:00"),
                           QStringLiteral("--rounds"), QStringLiteral("2")},
                          "remind me to call mum at 6\npay rent on friday\n\n");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    const QByteArray& out = run.out;
    EXPECT_EQ(out.count('\n'), 1) << out.constData();
    const QJsonObject summary = QJsonDocument::fromJson(out).object();
    EXPECT_EQ(summary.value("sentences").toInt(), 3);
    EXPECT_EQ(summary.value("rounds").toInt(), 2);
    EXPECT_GT(summary.value("bestSeconds").toDouble(), 0.0);

    // The round count is refused before standard input is read, so this run needs no input.
    // Leaving out --now is fine, as the system clock then stands in.
    const auto refused = runProbe({QStringLiteral("time"), QStringLiteral("--rounds"), QStringLiteral("0")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.json().value("error"), "--rounds must be a whole number above 0");
}

}  // namespace
