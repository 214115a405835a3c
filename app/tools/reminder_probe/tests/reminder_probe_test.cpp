#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct ProbeRun {
    int exitCode = -1;
    QString out;
};

ProbeRun runProbe(const QStringList& args, const QString& tz = QStringLiteral("UTC"))
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), tz);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(REMINDER_PROBE_PATH), args);
    process.waitForFinished(10000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

TEST(ReminderProbe, NormalizeFillsEveryDefault)
{
    const auto run = runProbe({QStringLiteral("normalize-reminder"),
                               QStringLiteral(R"({"id":"x1","title":"Pay rent","due":"2026-06-17T09:00:00.000",)"
                                              R"("createdAt":"2026-06-01T08:00:00.000","repeat":{"kind":"monthly","dayOfMonth":31}})")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              uR"({"id": "x1", "title": "Pay rent", "notes": "", "due": "2026-06-17T09:00:00.000", )"
              uR"("repeat": {"kind": "monthly", "dayOfMonth": 31}, "createdAt": "2026-06-01T08:00:00.000", )"
              uR"("completedAt": null, "snoozedUntil": null, "nudgeCount": 0, "notificationIds": [], "isAlarm": false})"
              u"\n");
}

TEST(ReminderProbe, NormalizeReadsZonedTimesInTheProbesZone)
{
    const QString reminder = QStringLiteral(R"({"id":"a","due":"2026-06-17T09:00:00Z","createdAt":"2026-01-01T12:00:00Z"})");
    const auto london = runProbe({QStringLiteral("normalize-reminder"), reminder}, QStringLiteral("Europe/London"));
    EXPECT_TRUE(london.out.contains(u"\"due\": \"2026-06-17T10:00:00.000\"")) << qPrintable(london.out);
    EXPECT_TRUE(london.out.contains(u"\"createdAt\": \"2026-01-01T12:00:00.000\"")) << qPrintable(london.out);
}

TEST(ReminderProbe, NextFollowsTheRepeatRule)
{
    const auto run = runProbe({QStringLiteral("next"),
                               QStringLiteral(R"({"id":"m","due":"2026-01-31T10:00:00.000","repeat":{"kind":"monthly","dayOfMonth":31}})"),
                               QStringLiteral("--now"), QStringLiteral("2026-01-31T10:00:00.000")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, u"{\"next\": \"2026-02-28T10:00:00.000\"}\n");

    const auto once = runProbe({QStringLiteral("next"), QStringLiteral(R"({"id":"o","due":"2026-01-31T10:00:00.000"})"),
                                QStringLiteral("--now=2026-01-01T00:00:00.000")});
    EXPECT_EQ(once.out, u"{\"next\": null}\n");
}

TEST(ReminderProbe, NewIdIsTimeThenEightRandomCharacters)
{
    const auto first = runProbe({QStringLiteral("newid")});
    const auto second = runProbe({QStringLiteral("newid")});
    EXPECT_EQ(first.exitCode, 0);
    static const QRegularExpression form(QStringLiteral(R"(^\{"id": "[0-9a-z]{18}"\}\n$)"));
    EXPECT_TRUE(form.match(first.out).hasMatch()) << qPrintable(first.out);
    EXPECT_NE(first.out, second.out);
}

TEST(ReminderProbe, ParsePrintsTheProposal)
{
    const auto run = runProbe({QStringLiteral("parse"), QStringLiteral("--now"), QStringLiteral("2026-06-17T14:20:30.250"),
                               QStringLiteral("remind me to call mum tomorrow at 6")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              uR"({"text": "remind me to call mum tomorrow at 6", "title": "Call mum", "when": "2026-06-18T18:00:00.000", )"
              uR"("repeat": {"kind": "none"}, "confidence": 0.9, "parts": [)"
              uR"({"kind": "filler", "start": 0, "end": 12, "text": "remind me to"}, )"
              uR"({"kind": "date", "start": 22, "end": 30, "text": "tomorrow"}, )"
              uR"({"kind": "time", "start": 31, "end": 35, "text": "at 6"}], )"
              uR"("assumptions": ["assumedPm"], "hasDate": true, "isAlarm": false})"
              u"\n");
}

TEST(ReminderProbe, ParseWithoutTextReadsOneSentencePerLine)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(REMINDER_PROBE_PATH),
                  {QStringLiteral("parse"), QStringLiteral("--now"), QStringLiteral("2026-06-17T14:20:30.250")});
    process.write("call mum tomorrow at 6\nbins out every tuesday evening\n");
    process.closeWriteChannel();
    process.waitForFinished(10000);
    EXPECT_EQ(process.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(uR"({"text": "call mum tomorrow at 6", "title": "Call mum")")) << qPrintable(lines[0]);
    EXPECT_TRUE(lines[1].contains(uR"("title": "Bins out", "when": "2026-06-23T19:00:00.000")")) << qPrintable(lines[1]);
}

TEST(ReminderProbe, RejectedInputPrintsAnErrorAndExitsOne)
{
    const QStringList cases[] = {
        {QStringLiteral("normalize-reminder"), QStringLiteral(R"({"title":"no id"})")},
        {QStringLiteral("normalize-reminder"), QStringLiteral("{not json")},
        {QStringLiteral("next"), QStringLiteral(R"({"id":"a"})"), QStringLiteral("--now"), QStringLiteral("tomorrow")},
        {QStringLiteral("next"), QStringLiteral(R"({"id":"a"})"), QStringLiteral("--now")},
        {QStringLiteral("newid"), QStringLiteral("--bogus"), QStringLiteral("1")},
        {QStringLiteral("no-such-command")},
        {},
    };
    for (const QStringList& args : cases) {
        const auto run = runProbe(args);
        EXPECT_EQ(run.exitCode, 1) << qPrintable(args.join(u' '));
        EXPECT_TRUE(run.out.startsWith(u"{\"error\": \"")) << qPrintable(run.out);
        EXPECT_EQ(run.out.count(u'\n'), 1) << qPrintable(run.out);
    }
}

}  // namespace
