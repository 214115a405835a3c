#include "testing/app/probe_run.h"

#include <QJsonArray>
#include <QJsonDocument>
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

namespace {

// The add screen as a user drives it: type, Return, save twice.
TEST(ScreensProbeScreen, TypingAndSavingStoresOneReminder) {
    const ProbeRun run = runScreensProbe({"screen", "add", "--now", "2026-01-09T16:00", "--do",
                                          "set=reminder-text=Take my pills every day at 8am", "--do", "key=Return",
                                          "--do", "click=save-reminder", "--do", "click=save-reminder"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    const QJsonObject confirm = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    EXPECT_TRUE(
        confirm.value("texts").toArray().contains(QStringLiteral("I'll remind you tomorrow at 8:00 AM, every day.")));
    const QJsonObject last = QJsonDocument::fromJson(lines[3].toUtf8()).object();
    const QJsonArray store = last.value("store").toArray();
    ASSERT_EQ(store.size(), 1);
    EXPECT_EQ(store[0].toObject().value("due").toString(), QStringLiteral("2026-01-10T08:00:00.000"));
    EXPECT_EQ(last.value("messages").toArray(),
              QJsonArray({QStringLiteral("Saved! I'll remind you Tomorrow at 8:00 AM.")}));
}

TEST(ScreensProbeScreen, RefusesWhatItCannotRead) {
    for (const QStringList& args :
         {QStringList{"screen", "mail"}, QStringList{"screen", "add", "--base", "http://example.com"},
          QStringList{"screen", "add", "--do", "hover=mic"}, QStringList{"screen", "add", "--fixture", "[1]"},
          QStringList{"screen", "add", "--edit", "missing"}, QStringList{"screen", "add", "--width", "10"}}) {
        const ProbeRun run = runScreensProbe(args);
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(run.json().contains("error")) << run.out.toStdString();
    }
}

}  // namespace
