#include "testing/app/probe_run.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using zivo::testing::ProbeRun;

ProbeRun runScreensProbe(const QStringList& args, const QString& tz = QStringLiteral("UTC")) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), tz);
    return zivo::testing::runProbe(QStringLiteral(SCREENS_PROBE_PATH), args, std::chrono::seconds(30), env);
}

QString text(const ProbeRun& run, const char* key = "text") {
    return run.json().value(QLatin1String(key)).toString();
}

TEST(ScreensProbeWording, LondonAcrossTheMarchChange) {
    const QString london = QStringLiteral("Europe/London");
    // An hour after 00:30 GMT on the night the clocks go forward is 02:30 BST.
    EXPECT_EQ(text(runScreensProbe({"default-due", "--now", "2026-03-29T00:30"}, london), "due"),
              QStringLiteral("2026-03-29T02:30"));
    EXPECT_EQ(text(runScreensProbe({"format", "--now", "2026-03-28T23:30", "day", "2026-03-29T00:15"}, london)),
              QStringLiteral("Tomorrow"));
    EXPECT_EQ(
        text(runScreensProbe({"format", "--now", "2026-03-28T12:00", "--24h", "due", "2026-03-29T03:00"}, london)),
        QStringLiteral("Tomorrow at 03:00"));
}

TEST(ScreensProbeDraft, TheEditorOfAReminderDueYesterdayRefusesToSave) {
    const ProbeRun run = runScreensProbe(
        {"draft", "--now", "2026-01-09T16:00", "--edit",
         R"({"id":"r1","title":"Water the plants","due":"2026-01-08T09:00:00.000","createdAt":"2026-01-01T09:00:00.000"})"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QJsonObject draft = run.json();
    EXPECT_EQ(draft.value("kind").toString(), QStringLiteral("date"));
    EXPECT_EQ(draft.value("summary").toString(), QStringLiteral("That time has already passed. Pick a later one!"));
    EXPECT_TRUE(draft.value("due").isNull());
    EXPECT_TRUE(draft.value("label").isNull());
    EXPECT_FALSE(draft.value("canSave").toBool());
}

TEST(ScreensProbeDraft, SwitchingAWeeklyDraftToTimeDropsTheRule) {
    const ProbeRun run =
        runScreensProbe({"draft", "--now", "2026-01-09T16:00", "--kind", "time", "Bins out every Tuesday at 7pm"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(run.json().value("repeat").toObject().value("kind").toString(), QStringLiteral("none"));
    EXPECT_EQ(run.json().value("summary").toString(), QStringLiteral("I'll remind you today at 7:00 PM."));
}

TEST(ScreensProbeDraft, RefusesWhatItCannotRead) {
    for (const QStringList& args :
         {QStringList{"draft", "--now", "2026-01-09T16:00", "   "}, QStringList{"draft", "--now", "soon", "Buy milk"},
          QStringList{"draft", "--now", "2026-01-09T16:00", "--kind", "week", "Buy milk"},
          QStringList{"draft", "--now", "2026-01-09T16:00", "--edit", "{not json"},
          QStringList{"format", "time", "25:00"}, QStringList{"short-time", "noon"}}) {
        const ProbeRun run = runScreensProbe(args);
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(run.json().contains("error")) << run.out.toStdString();
    }
}

}  // namespace
