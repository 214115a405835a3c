/*
 * Checks the reminder side of screens-probe by running it as a child process with a fixed --now
 * where the result depends on time, and a chosen time zone, UTC unless a test names another. The
 * wording, draft and list tests read the single JSON object a run prints. The screen tests pass a
 * series of --do actions and get one JSON line for each, holding the texts, messages and stored
 * reminders at that point. Refused input must exit with 1 and print an error member.
 */
#include "app/tools/screens_probe/tests/screens_probe_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using zivo::testing::ProbeRun;
using zivo::testing::runScreensProbe;

// A member that is missing or not a string comes back as an empty string, so a failed run shows up
// as a text mismatch.
QString text(const ProbeRun& run, const char* key = "text") {
    return run.json().value(QLatin1String(key)).toString();
}

TEST(ScreensProbeWording, LondonAcrossTheMarchChange) {
    const QString london = QStringLiteral("Europe/London");
    // An hour after 00:30 GMT on the night the clocks go forward is 02:30 BST.
    EXPECT_EQ(text(runScreensProbe({"default-due", "--now", "2026-03-29T00:30"}, london), "due"),
              QStringLiteral("2026-03-29T02:30"));
    // Only 45 minutes lie between the two times, yet the answer is "Tomorrow" because the calendar
    // date decides, not the hours elapsed.
    EXPECT_EQ(text(runScreensProbe({"format", "--now", "2026-03-28T23:30", "day", "2026-03-29T00:15"}, london)),
              QStringLiteral("Tomorrow"));
    // The clocks go forward between these two times, so 15 hours on the clock are 14 in fact. The
    // wording must keep the written 03:00.
    EXPECT_EQ(
        text(runScreensProbe({"format", "--now", "2026-03-28T12:00", "--24h", "due", "2026-03-29T03:00"}, london)),
        QStringLiteral("Tomorrow at 03:00"));
}

TEST(ScreensProbeDraft, TheEditorOfAReminderDueYesterdayRefusesToSave) {
    // The stored due is 31 hours before --now. The editor opens on the date kind but offers no
    // usable time, so the summary explains why and saving is off.
    const ProbeRun run = runScreensProbe(
        {"draft", "--now", "2026-01-09T16:00", "--edit",
         R"({"id":"r1","title":"Water the plants","due":"2026-01-08T09:00:00.000","createdAt":"2026-01-01T09:00:00.000"})"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QJsonObject draft = run.json();
    EXPECT_EQ(draft.value("kind").toString(), QStringLiteral("date"));
    EXPECT_EQ(draft.value("summary").toString(), QStringLiteral("That time has already passed. Pick a later one!"));
    // isNull is false for a missing member, so due and label must be printed as explicit nulls.
    EXPECT_TRUE(draft.value("due").isNull());
    EXPECT_TRUE(draft.value("label").isNull());
    EXPECT_FALSE(draft.value("canSave").toBool());
}

TEST(ScreensProbeDraft, SwitchingAWeeklyDraftToTimeDropsTheRule) {
    // 9 January 2026 is a Friday, so the weekly rule alone would point to Tuesday the 13th.
    // Forcing the time kind keeps 7 PM and drops the weekday, and as it is 16:00 the next 7 PM is
    // still today.
    const ProbeRun run =
        runScreensProbe({"draft", "--now", "2026-01-09T16:00", "--kind", "time", "Bins out every Tuesday at 7pm"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(run.json().value("repeat").toObject().value("kind").toString(), QStringLiteral("none"));
    EXPECT_EQ(run.json().value("summary").toString(), QStringLiteral("I'll remind you today at 7:00 PM."));
}

TEST(ScreensProbeDraft, RefusesWhatItCannotRead) {
    // In turn: a blank text, an unreadable --now, an unknown kind, broken JSON for --edit, an hour
    // past 23, and a word where a clock time is needed.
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
    // One line per --do, in order: the typed text, Return, the first save and the second save.
    ASSERT_EQ(lines.size(), 4);
    // The line after Return: the confirmation must show before anything is saved.
    const QJsonObject confirm = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    EXPECT_TRUE(
        confirm.value("texts").toArray().contains(QStringLiteral("I'll remind you tomorrow at 8:00 AM, every day.")));
    const QJsonObject last = QJsonDocument::fromJson(lines[3].toUtf8()).object();
    const QJsonArray store = last.value("store").toArray();
    // Read after the second click on save, so a size of 1 shows that saving twice does not store a
    // duplicate.
    ASSERT_EQ(store.size(), 1);
    // At 16:00 today's 8 AM has passed, so the first due of the daily rule is the next morning.
    EXPECT_EQ(store[0].toObject().value("due").toString(), QStringLiteral("2026-01-10T08:00:00.000"));
    // The list holds a single message, so the second click did not announce another save. The
    // wording also leaves out the "every day" that the confirmation had.
    EXPECT_EQ(last.value("messages").toArray(),
              QJsonArray({QStringLiteral("Saved! I'll remind you tomorrow at 8:00 AM.")}));
}

TEST(ScreensProbeScreen, RefusesWhatItCannotRead) {
    // In turn: an unknown screen, a base that is not loopback, an unknown action, a fixture that
    // is not an object, an id to edit that no fixture supplies, and a width that is too small.
    for (const QStringList& args :
         {QStringList{"screen", "teleport"}, QStringList{"screen", "add", "--base", "http://example.com"},
          QStringList{"screen", "add", "--do", "shake=mic"}, QStringList{"screen", "add", "--fixture", "[1]"},
          QStringList{"screen", "add", "--edit", "missing"}, QStringList{"screen", "add", "--width", "10"}}) {
        const ProbeRun run = runScreensProbe(args);
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(run.json().contains("error")) << run.out.toStdString();
    }
}

}  // namespace

namespace {

// Gives an empty object when nothing was printed, because last() must not be called on an empty
// list.
QJsonObject lastObject(const ProbeRun& run) {
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(lines.last().toUtf8()).object();
}

// An unknown id gives an empty object, which the tests use with isEmpty to show that a reminder
// was deleted. Asking that object whether a member isNull gives false, so such a check also needs
// the reminder to exist.
QJsonObject storedReminder(const QJsonObject& screen, const QString& id) {
    for (const QJsonValue& r : screen.value("store").toArray())
        if (r.toObject().value("id").toString() == id) return r.toObject();
    return {};
}

// Yesterday's overdue reminder lands in Today, and the JSON reads back.
TEST(ScreensProbeList, SectionsAndTilesOfADocument) {
    const ProbeRun run = runScreensProbe({"list", "--now", "2026-01-09T16:00", "--name", "  Ann ",
                                          R"([{"id":"y","title":"Old","due":"2026-01-08T09:00"},
             {"id":"t","title":"Later","due":"2026-01-09T18:00","snoozedUntil":"2026-01-09T18:30","isAlarm":true},
             {"id":"u","title":"Pills","due":"2026-01-10T08:00","repeat":{"kind":"daily"}},
             {"id":"d","title":"Rent","due":"2026-01-09T09:00","completedAt":"2026-01-09T09:30"}])"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QJsonObject list = run.json();
    // The spaces around the name given as "  Ann " are trimmed.
    EXPECT_EQ(list.value("greeting").toString(), QStringLiteral("Hi Ann!"));
    // The two things are y and t, with y the overdue one. The reminder d is also due today but is
    // completed, so it is not counted.
    EXPECT_EQ(list.value("status").toString(), QStringLiteral("2 things today, 1 overdue"));
    EXPECT_EQ(list.value("today").toArray(), (QJsonArray{"y", "t"}));
    EXPECT_EQ(list.value("upcoming").toArray(), (QJsonArray{"u"}));
    EXPECT_EQ(list.value("done").toArray(), (QJsonArray{"d"}));
    // Tiles follow the order of the sections, today, upcoming, then done, so the indexes 0 to 3
    // are y, t, u and d.
    const QJsonArray tiles = list.value("tiles").toArray();
    ASSERT_EQ(tiles.size(), 4);
    // The snooze until 18:30 takes the place of the due time of 18:00.
    EXPECT_EQ(tiles[1].toObject().value("subtitle").toString(), QStringLiteral("Today at 6:30 PM"));
    EXPECT_EQ(tiles[1].toObject().value("badges").toArray(), (QJsonArray{"Snoozed", "Alarm"}));
    EXPECT_EQ(tiles[2].toObject().value("subtitle").toString(), QStringLiteral("Tomorrow at 8:00 AM · Every day"));
    EXPECT_EQ(tiles[2].toObject().value("ring").toString(), QStringLiteral("teal"));
    EXPECT_EQ(tiles[3].toObject().value("subtitle").toString(), QStringLiteral("Done today"));
}

// On the night New York skips 02:00-03:00 the tiles show a daily 2:30 at 3:30,
// after a 3:15; the next night, and on the night 01:00-02:00 shows twice, the
// times stay as written.
TEST(ScreensProbeList, TilesShowWhenASkippedTimeComes) {
    const QString newYork = QStringLiteral("America/New_York");
    // Joins each tile's id with its subtitle, so the comparisons below check the order of the
    // tiles as well as the wording.
    const auto subtitles = [&](const char* now, const char* reminders) {
        const ProbeRun run = runScreensProbe({"list", "--now", now, reminders}, newYork);
        // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this lambda
        // returns a list.
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        QStringList out;
        for (const QJsonValue& tile : run.json().value("tiles").toArray())
            out.append(tile.toObject().value("id").toString() + u' ' + tile.toObject().value("subtitle").toString());
        return out;
    };
    // By the written times a, at 2:30, would come before b, at 3:15. The skipped hour moves a to
    // 3:30, so b must be listed first.
    EXPECT_EQ(
        subtitles("2026-03-07T20:00", R"([{"id":"a","title":"Check","due":"2026-03-08T02:30","repeat":{"kind":"daily"}},
                                               {"id":"b","title":"Feed","due":"2026-03-08T03:15"}])"),
        (QStringList{QStringLiteral("b Tomorrow at 3:15 AM"), QStringLiteral("a Tomorrow at 3:30 AM · Every day")}));
    EXPECT_EQ(
        subtitles("2026-03-08T20:00", R"([{"id":"a","title":"Check","due":"2026-03-09T02:30","repeat":{"kind":"daily"}},
                                               {"id":"b","title":"Feed","due":"2026-03-09T03:15"}])"),
        (QStringList{QStringLiteral("a Tomorrow at 2:30 AM · Every day"), QStringLiteral("b Tomorrow at 3:15 AM")}));
    // 1:30 comes round twice on this night, but the reminder must give one tile with one time.
    EXPECT_EQ(subtitles("2026-10-31T20:00",
                        R"([{"id":"a","title":"Check","due":"2026-11-01T01:30","repeat":{"kind":"daily"}}])"),
              (QStringList{QStringLiteral("a Tomorrow at 1:30 AM · Every day")}));
}

// A snooze without a due time (the due reads as now), a far year, no title.
TEST(ScreensProbeList, OddRemindersReadWithTheirOwnWording) {
    const ProbeRun run = runScreensProbe({"list", "--now", "2026-01-09T16:00", "--name", "   ",
                                          R"([{"id":"s","title":"","snoozedUntil":"2026-01-09T17:00"},
                                              {"id":"f","title":"Far","due":"9999-12-31T23:59"}])"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    // A name made of spaces counts as no name, so the greeting falls back to "there".
    EXPECT_EQ(run.json().value("greeting").toString(), QStringLiteral("Hi there!"));
    const QJsonArray tiles = run.json().value("tiles").toArray();
    ASSERT_EQ(tiles.size(), 2);
    // With no due time to show, the subtitle comes from snoozedUntil.
    EXPECT_EQ(tiles[0].toObject().value("subtitle").toString(), QStringLiteral("Today at 5:00 PM"));
    EXPECT_EQ(tiles[0].toObject().value("badges").toArray(), (QJsonArray{"Snoozed"}));
    EXPECT_EQ(tiles[1].toObject().value("subtitle").toString(), QStringLiteral("Fri 31 Dec 9999 at 11:59 PM"));
}

TEST(ScreensProbeList, MessagesAndRefusals) {
    // 125 minutes split into 2 times 60 plus 5.
    EXPECT_EQ(text(runScreensProbe({"snooze-message", "125"})), QStringLiteral("Snoozed for 2 hours 5 minutes."));
    // The daily reminder comes round again on the 10th, so the message points to tomorrow; the
    // one-off below is named by its title as done instead.
    EXPECT_EQ(
        text(runScreensProbe({"complete-message", "--now", "2026-01-09T16:00",
                              R"({"id":"a","title":"Pills","due":"2026-01-09T08:00","repeat":{"kind":"daily"}})"})),
        QStringLiteral("Done! See you tomorrow."));
    EXPECT_EQ(text(runScreensProbe({"complete-message", "--now", "2026-01-09T16:00",
                                    R"({"id":"a","title":"Rent","due":"2026-01-09T08:00"})"})),
              QStringLiteral("… \"Rent\" is done."));
    // A list must be a JSON array whose reminders have ids, and a snooze cannot be negative. The
    // swipe is tried in a run given neither a fixture nor the touch platform.
    for (const QStringList& args :
         {QStringList{"list", "--now", "2026-01-09T16:00", "{}"},
          QStringList{"list", "--now", "2026-01-09T16:00", R"([{"title":"no id"}])"},
          QStringList{"snooze-message", "-5"}, QStringList{"screen", "reminders", "--do", "swipe=tile-a=end"}}) {
        const ProbeRun run = runScreensProbe(args);
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(run.json().contains("error")) << run.out.toStdString();
    }
}

// The list as a user drives it, on the real store and scheduler.
TEST(ScreensProbeScreen, CompletingADailyReminderAndUndo) {
    const QString fixture = QStringLiteral(
        R"({"reminders":[{"id":"a","title":"Pills","due":"2026-01-09T08:00","repeat":{"kind":"daily"}},
                         {"id":"b","title":"Call mum","due":"2026-01-10T09:00"},
                         {"id":"d","title":"Rent","due":"2026-01-08T09:00","completedAt":"2026-01-08T09:30"}]})");
    // The nine actions share one store, and each builds on the state left by the one before. Their
    // order gives the index used with step() below, so adding an action means renumbering the
    // checks.
    const ProbeRun run = runScreensProbe({"screen",    "reminders",
                                          "--now",     "2026-01-09T16:00",
                                          "--fixture", fixture,
                                          "--do",      "click=tile-a/check",
                                          "--do",      "undo",
                                          "--do",      "menu=tile-b/Snooze…",
                                          "--do",      "click=custom-snooze-ok",
                                          "--do",      "hover=tile-b",
                                          "--do",      "click=tile-b/delete",
                                          "--do",      "undo",
                                          "--do",      "click=clear-done",
                                          "--do",      "edit=gone"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 9);
    const auto step = [&](int i) { return QJsonDocument::fromJson(lines[i].toUtf8()).object(); };

    const QJsonObject completed = step(0);
    EXPECT_EQ(completed.value("messages").toArray(), (QJsonArray{"Done! See you tomorrow."}));
    // Completing a repeating reminder moves its due to the next day and leaves completedAt null,
    // so it stays in the list. The undo at step 1 puts the old due back.
    EXPECT_EQ(storedReminder(completed, "a").value("due").toString(), QStringLiteral("2026-01-10T08:00:00.000"));
    EXPECT_TRUE(storedReminder(completed, "a").value("completedAt").isNull());
    EXPECT_TRUE(completed.value("texts").toArray().contains(QStringLiteral("Tomorrow at 8:00 AM · Every day")));
    EXPECT_EQ(storedReminder(step(1), "a").value("due").toString(), QStringLiteral("2026-01-09T08:00:00.000"));
    // The custom dialog starts at 45 minutes.
    EXPECT_EQ(step(3).value("messages").toArray().last().toString(), QStringLiteral("Snoozed for 45 minutes."));
    EXPECT_EQ(step(5).value("messages").toArray().last().toString(), QStringLiteral("Deleted \"Call mum\"."));
    // Step 5 is the delete and step 6 the undo that brings the same id back with its title.
    EXPECT_TRUE(storedReminder(step(5), "b").isEmpty());
    EXPECT_EQ(storedReminder(step(6), "b").value("title").toString(), QStringLiteral("Call mum"));
    EXPECT_TRUE(storedReminder(step(7), "d").isEmpty());
    // Messages pile up across steps, so equal counts show that clearing the done reminders
    // announces nothing.
    EXPECT_EQ(step(7).value("messages").toArray().size(), step(6).value("messages").toArray().size());
    // Only a and b remain, as d was cleared at step 7. The last action edits an id that is not in
    // the store, which neither fails the run nor changes the stored count.
    EXPECT_EQ(lastObject(run).value("store").toArray().size(), 2);
}

TEST(ScreensProbeScreen, TouchSwipesOnAnEmbeddedList) {
    const QString fixture = QStringLiteral(
        R"({"reminders":[{"id":"b","title":"Call mum","due":"2026-01-10T09:00"},
                         {"id":"d","title":"Rent","due":"2026-01-08T09:00","completedAt":"2026-01-08T09:30"}]})");
    // The same swipe acts by the state of the reminder: the completed d is deleted at once, while
    // the open b brings up a sheet where the length of the snooze is picked.
    const ProbeRun run = runScreensProbe({"screen", "reminders", "--now", "2026-01-09T16:00", "--embedded",
                                          "--platform", "touch", "--fixture", fixture, "--do", "swipe=tile-d=end",
                                          "--do", "swipe=tile-b=end", "--do", "click=snooze-sheet/snooze-10"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QJsonObject last = lastObject(run);
    EXPECT_EQ(last.value("messages").toArray(), (QJsonArray{"Deleted \"Rent\".", "Snoozed for 10 minutes."}));
    // The snooze counts from --now, 16:00 plus 10 minutes, not from the reminder's own due time.
    EXPECT_EQ(storedReminder(last, "b").value("snoozedUntil").toString(), QStringLiteral("2026-01-09T16:10:00.000"));
}

}  // namespace
