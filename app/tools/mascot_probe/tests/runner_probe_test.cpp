/*
 * Feeds the mascot probe scripted movement along the strip and checks the positions, log lines and
 * events it prints as JSON. The motion command covers the walking model alone, the runner command
 * the character with his clicks and places, and listening-wave the drawing beside his ear. Steps
 * go in on standard input in order, and runnerProbe returns the non-empty output lines for lookup
 * by index. Some steps cause lines of their own without a print, so an index counts those events
 * too.
 */
#include "testing/app/probe_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The -1 stands until a run fills it in, and differs from both exit codes the tests expect.
struct RunnerRun {
    int exitCode = -1;
    QStringList lines;

    // An index out of range, -1 included, yields an empty object, so a check for a missing line's
    // field fails rather than crashes.
    QJsonObject object(int i) const { return QJsonDocument::fromJson(lines.value(i).toUtf8()).object(); }
};

// The probe with `steps` on its standard input, as a developer pipes them.
RunnerRun runnerProbe(const QStringList& args, const QString& steps = {}) {
    const zivo::testing::ProbeRun ran =
        zivo::testing::runProbe(QStringLiteral(MASCOT_PROBE_PATH), args, std::chrono::seconds(60),
                                QProcessEnvironment::systemEnvironment(), steps.toUtf8());
    // Empty parts are skipped so that the closing newline does not count as a line; the click test
    // relies on the exact number.
    return {ran.exitCode, ran.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)};
}

TEST(MascotProbeMotion, PrintsTheZoneAndHomeOfTheStrip) {
    const RunnerRun run = runnerProbe({"motion", "--width", "1000"}, "print\n");
    ASSERT_EQ(run.exitCode, 0);
    const QJsonObject line = run.object(0);
    // The zone is 450 wide and home lies 0.65 of the way across it: 507.6 + 0.65 * 450 = 800.1.
    // With no tick before the print, x is still at home.
    EXPECT_DOUBLE_EQ(line["zone"]["left"].toDouble(), 507.6);
    EXPECT_DOUBLE_EQ(line["zone"]["right"].toDouble(), 957.6);
    EXPECT_DOUBLE_EQ(line["home"].toDouble(), 800.1);
    EXPECT_DOUBLE_EQ(line["x"].toDouble(), 800.1);
    EXPECT_DOUBLE_EQ(line["speeds"]["runSpeed"].toDouble(), 69.6);
}

TEST(MascotProbeMotion, ScriptedDrawsReplayAWanderAndAHomecomingArrives) {
    // Delays of 3 s; the decision walks right 17.28 x (4 + 5 x 0.2) = 86.4.
    const RunnerRun run = runnerProbe(
        {"motion", "--width", "1000", "--mischief", "3", "--jitter", "0", "--random", "0.5,0.5,0.5,0.3,0.2"},
        "tick 0.1 31\nprint\ncome-home\ntick 0.1 100\n");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.object(0)["gait"].toString(), QStringLiteral("walk"));
    EXPECT_DOUBLE_EQ(run.object(0)["target"].toDouble(), 800.1 + 86.4);
    EXPECT_TRUE(run.object(1)["arrived"].toBool()) << run.lines.join('\n').toStdString();
}

TEST(MascotProbeMotion, AStripWithoutWidthMovesNothing) {
    // Fifty ticks are 5 s, far longer than the start delay of 0.12. That the delay is still whole
    // and x still 300 shows that time does not pass at all on such a strip.
    const RunnerRun run = runnerProbe({"motion", "--width", "-20"}, "enter-at run 300\ntick 0.1 50\nprint\n");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_DOUBLE_EQ(run.object(0)["x"].toDouble(), 300);
    EXPECT_DOUBLE_EQ(run.object(0)["startDelay"].toDouble(), 0.12);
}

TEST(MascotProbeMotion, BadInputIsRefused) {
    // Draws have to lie between 0 and 1, so 1.5 and -0.1 are both refused, the first even though a
    // valid draw comes before it. Other rows hold unknown names, widths that are not numbers and a
    // roam of two values.
    const struct {
        QStringList args;
        const char* steps;
    } rows[] = {
        {{"motion", "--width", "wide"}, ""},
        {{"motion", "--width", "100", "--random", "0.2,1.5"}, ""},
        {{"motion", "--width", "100", "--random", "-0.1"}, ""},
        {{"motion", "--width", "100"}, "act dancing\n"},
        {{"motion", "--width", "100", "--roam", "1,2"}, ""},
        {{"runner", "--width", "100"}, "hold humming\n"},
        {{"runner", "--width", "100"}, "place moon\n"},
        {{"runner", "--width", "x"}, ""},
    };
    for (const auto& row : rows) {
        const RunnerRun run = runnerProbe(row.args, QString::fromUtf8(row.steps));
        EXPECT_EQ(run.exitCode, 1) << row.args.join(' ').toStdString();
        // If nothing was printed the index is -1 and the object empty, so a silent failure does
        // not pass as a refusal.
        EXPECT_TRUE(run.object(int(run.lines.size()) - 1).contains("error")) << run.lines.join('\n').toStdString();
    }
}

TEST(MascotProbeRunner, AClickIsLoggedTappedAndRunsHimToTheSide) {
    const RunnerRun run =
        runnerProbe({"runner", "--width", "800", "--random", "0.5"}, "frame 0.05 4\ntap\nframe 0.05 10\nprint\n");
    ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
    // The exact count fixes the order of events: standing still, press, click, tapped, setting
    // off, and last the requested print. An extra log line would shift each index after it.
    ASSERT_EQ(run.lines.size(), 6);
    EXPECT_EQ(run.object(0)["log"].toString(), QStringLiteral("he stands still: body (611,67) 40x72 in the window"));
    // Only the start is compared, because the coordinates of the press follow.
    EXPECT_TRUE(run.object(1)["log"].toString().startsWith(QStringLiteral("press on him at (")));
    EXPECT_EQ(run.object(2)["log"].toString(), QStringLiteral("click on him: run away"));
    EXPECT_EQ(run.object(3)["tapped"].toInt(), 1);
    EXPECT_EQ(run.object(4)["log"].toString(), QStringLiteral("he sets off along the strip"));
    const QJsonObject print = run.object(5);
    EXPECT_EQ(print["actorState"].toString(), QStringLiteral("runAway"));
    EXPECT_EQ(print["emotion"].toString(), QStringLiteral("surprised"));
    EXPECT_TRUE(print["directed"].toBool());
}

TEST(MascotProbeRunner, UnderReducedMotionAReturnEndsAtHome) {
    // The script has no frame step. The move from returning to strip must therefore happen at once
    // under reduced motion, instead of after a run.
    const RunnerRun run = runnerProbe({"runner", "--width", "1000", "--reduce-motion"},
                                      "place stage\nplace returning from-left\nprint\n");
    ASSERT_EQ(run.exitCode, 0);
    QStringList places;
    // The last line is the answer to print and not a change of place, so the loop stops one short
    // of it. Three places plus that line make it index 3 below.
    for (int i = 0; i < run.lines.size() - 1; ++i) places << run.object(i)["place"].toString();
    EXPECT_EQ(places, (QStringList{"stage", "returning", "strip"}));
    EXPECT_DOUBLE_EQ(run.object(3)["stripX"].toDouble(), 800.1);
    EXPECT_FALSE(run.object(3)["ticking"].toBool());
}

TEST(MascotProbePresence, TheListeningWaveSitsBesideTheEarAndBadEarsAreRefused) {
    const RunnerRun run = runnerProbe(
        {"listening-wave", "--area", "0,0,400,144", "--ear", "characterLeft", "--x", "100", "--ground", "144"});
    ASSERT_EQ(run.exitCode, 0);
    // The side is the character's own: his left ear is at a larger x than his centre, 114.4
    // against 100. The wave begins another 3 beyond the ear, at 117.4.
    EXPECT_DOUBLE_EQ(run.object(0).value("ear")["x"].toDouble(), 114.4);
    EXPECT_DOUBLE_EQ(run.object(0).value("rect")["x"].toDouble(), 117.4);
    EXPECT_EQ(run.object(0)["bars"].toArray().size(), 5);
    const RunnerRun bad =
        runnerProbe({"listening-wave", "--area", "0,0,400,144", "--ear", "nose", "--x", "100", "--ground", "144"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.object(0).contains("error"));
}

}  // namespace
