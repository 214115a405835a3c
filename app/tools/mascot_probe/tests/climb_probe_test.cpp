/*
 * Tests the climb, drag, landing-dust and sheet commands by running the real probe as a separate
 * process. Steps go in on standard input, and the JSON lines that come back are checked by
 * position, often counted from the end. Time steps are mostly binary fractions such as 1/64 s, so
 * their sums are exact and many times can be compared without a tolerance.
 */
#include "testing/app/probe_run.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>

#include <vector>

namespace {

// The exit code starts at -1, which none of the tests expects, so a run that was not filled in
// cannot pass for a good one.
struct ClimbRun {
    int exitCode = -1;
    std::vector<QJsonObject> lines;
};

// The probe with `steps` on its standard input; one object per printed line.
ClimbRun climbProbe(const QStringList& args, const QString& steps = {}) {
    const zivo::testing::ProbeRun ran =
        zivo::testing::runProbe(QStringLiteral(MASCOT_PROBE_PATH), args, std::chrono::seconds(60),
                                QProcessEnvironment::systemEnvironment(), steps.toUtf8());
    return {ran.exitCode, ran.lines()};
}

// "--quick" has to stay last, because the long plan's test drops it with removeLast(). The start x
// of 720 is exactly half of the overlay's 1440.
const QStringList kQuickClimb{"climb",   "--overlay",        "1440,900", "--start", "720,895.2",
                              "--scene", "1040,260,210,285", "--ground", "895.2",   "--quick"};

TEST(MascotProbeClimb, AQuickPlanRunsJumpsClimbsAndFalls) {
    // 128 steps of 1/64 s make 2 s, enough for the whole quick plan. "at 0" then asks for the
    // state at the very start.
    const ClimbRun run = climbProbe(kQuickClimb, "advance 0.015625 128\nprint\nat 0\n");
    ASSERT_EQ(run.exitCode, 0);
    QStringList phases;
    // The last two lines answer "print" and "at 0", so the loop stops before them. The run is not
    // in the expected list, as he is already in it at the start.
    for (std::size_t i = 0; i + 2 < run.lines.size(); ++i)
        for (const auto& phase : run.lines[i]["phases"].toArray()) phases.push_back(phase.toString());
    EXPECT_EQ(phases, (QStringList{"jump", "climb", "hang", "fall", "land", "done"}));
    const QJsonObject plan = run.lines[run.lines.size() - 2];
    EXPECT_EQ(plan["step"].toInt(), 128);
    EXPECT_EQ(plan["phase"].toString(), "done");
    EXPECT_EQ(plan["side"].toInt(), 1);  // from exactly the middle
    EXPECT_TRUE(plan["released"].toBool());
    EXPECT_GE(plan["runTime"].toDouble(), 0.12);
    EXPECT_LE(plan["runTime"].toDouble(), 0.25);
    EXPECT_EQ(plan["jumpTime"].toDouble(), 0.08);
    EXPECT_EQ(plan["climbTime"].toDouble(), 0.4);
    EXPECT_GE(plan["fallTime"].toDouble(), 0.4);
    EXPECT_LE(plan["fallTime"].toDouble(), 0.7);
    // In a quick plan the hang takes no time: the fall starts at the very moment the climb ends,
    // yet "hang" is still reported among the phases.
    EXPECT_EQ(plan["fallStart"].toDouble(), plan["climbEnd"].toDouble());
    EXPECT_EQ(plan["targetUnit"].toDouble(), 0.75);
    const QJsonObject start = run.lines.back();
    EXPECT_EQ(start["phase"].toString(), "run");
    EXPECT_EQ(start["feet"].toObject()["x"].toDouble(), 720);
    EXPECT_TRUE(start["runPhase"].isNull());
    EXPECT_TRUE(start["scene"].isNull());
    EXPECT_TRUE(start["blendFrom"].isNull());
}

TEST(MascotProbeClimb, ALongPlanHangsUntilReleased) {
    QStringList args = kQuickClimb;
    args.removeLast();
    // 160 steps of 1/16 s make 10 s of hanging. The release comes then, and one more step of 1/16
    // s follows it.
    const ClimbRun run = climbProbe(args, "advance 0.0625 160\nprint\nrelease\nadvance 0.0625\nprint\n");
    ASSERT_EQ(run.exitCode, 0);
    // Counted from the end, the lines are the last print, the advance after the release, and the
    // print before it. The release itself adds no line.
    const QJsonObject hanging = run.lines[run.lines.size() - 3];
    EXPECT_EQ(hanging["phase"].toString(), "hang");
    EXPECT_TRUE(hanging["fallStart"].isNull());
    EXPECT_TRUE(hanging["landEnd"].isNull());
    EXPECT_EQ(run.lines[run.lines.size() - 2]["phases"].toArray(), QJsonArray{"fall"});
    // The fall is dated from the release at 10 s and not from the step that ended at 10.0625 s.
    EXPECT_EQ(run.lines.back()["fallStart"].toDouble(), 10);
}

TEST(MascotProbeDrag, APointerBelowTheOverlayKeepsHisFeetFourPointsUp) {
    for (const char* character : {"girl", "boy"}) {
        SCOPED_TRACE(character);
        // The strip ends at 756 + 144 = 900, and the feet start 4.8 above that, at 895.2. Their x
        // comes from --strip-x and not from the pointer's 700.
        const ClimbRun run = climbProbe({"drag", "--overlay", "1440,900", "--strip", "0,756,1440,144", "--pointer",
                                         "700,80", "--strip-x", "690", "--character", character},
                                        "print\nmove 700 5000\ntick 0.015625 512\nprint\n");
        ASSERT_EQ(run.exitCode, 0);
        const QJsonObject start = run.lines.front();
        EXPECT_EQ(start["phase"].toString(), "grab");
        EXPECT_DOUBLE_EQ(start["feet"].toObject()["x"].toDouble(), 690);
        EXPECT_DOUBLE_EQ(start["feet"].toObject()["y"].toDouble(), 895.2);
        EXPECT_EQ(run.lines[1]["phase"].toString(), "dangle");
        // Twelve steps of 1/64 s put the change from grab to dangle at 0.1875 s.
        EXPECT_EQ(run.lines[1]["step"].toInt(), 12);
        const QJsonObject held = run.lines.back();
        // The pointer is at 5000, far below the overlay's 900, yet the feet stop at 900 - 4 = 896.
        // The 512 steps give him 8 s to get there.
        EXPECT_NEAR(held["feet"].toObject()["y"].toDouble(), 896, 1e-6);
        EXPECT_EQ(held["emotion"].toString(), "excited");
    }
}

TEST(MascotProbeDrag, LetGoHeLandsWithin288PointsOfWhereHeWas) {
    // The second release, with no speed, must not undo the first: the phases show a single drop,
    // and he still drifts to the right.
    const ClimbRun run = climbProbe(
        {"drag", "--overlay", "1440,900", "--strip", "0,756,1440,144", "--pointer", "700,80", "--hand", "21.8,-51.2"},
        "move 700 400\ntick 0.015625 128\nprint\nrelease 900 0\nrelease 0 0\ntick 0.015625 64\n"
        "print\n");
    ASSERT_EQ(run.exitCode, 0);
    const double letGo = run.lines[1]["feet"].toObject()["y"].toDouble();
    QStringList phases;
    for (const auto& line : run.lines)
        if (line.size() == 2) phases.push_back(line["phase"].toString());
    EXPECT_EQ(phases, (QStringList{"dangle", "drop", "land", "done"}));
    const QJsonObject landed = run.lines.back();
    EXPECT_NEAR(landed["floor"].toDouble(), letGo + 2.88, 1e-9);
    EXPECT_EQ(landed["feet"].toObject()["y"].toDouble(), landed["floor"].toDouble());
    // Flung to the right, he drifts a little that way.
    EXPECT_GT(landed["feet"].toObject()["x"].toDouble(), run.lines[1]["feet"].toObject()["x"].toDouble());
}

TEST(MascotProbeClimb, LandingDustDrawsNothingAtTheEnds) {
    for (const char* progress : {"0", "1"}) {
        const ClimbRun run =
            climbProbe({"landing-dust", "--feet", "100,200", "--unit", "0.48", "--progress", progress});
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.lines.front()["puffs"].toArray().isEmpty()) << progress;
    }
    const ClimbRun half = climbProbe({"landing-dust", "--feet", "100,200", "--unit", "0.48", "--progress", "0.5"});
    const QJsonArray puffs = half.lines.front()["puffs"].toArray();
    // Stops the test here on a wrong count, before the puffs are read by index. Both sides have to
    // be in the list, with a left one at 0 and a right one at 3.
    ASSERT_EQ(puffs.size(), 6);
    EXPECT_LT(puffs[0].toObject()["x"].toDouble(), 100);  // the left side first
    EXPECT_GT(puffs[3].toObject()["x"].toDouble(), 100);
    EXPECT_DOUBLE_EQ(puffs[0].toObject()["fillOpacity"].toDouble(), 0.425);
}

TEST(MascotProbeClimb, RefusesBadInput) {
    // A drag that reads, used as the base of the rows below, so that what a row adds is the reason
    // it is refused.
    const QStringList drag{"drag", "--overlay", "1440,900", "--strip", "0,756,1440,144", "--pointer", "700,80"};
    const struct {
        const char* name;
        QStringList args;
        const char* steps;
    } rows[] = {
        {"a scene of three numbers",
         {"climb", "--overlay", "1440,900", "--start", "1,2", "--scene", "1,2,3", "--ground", "5"},
         ""},
        {"a negative overlay",
         {"climb", "--overlay", "-1440,900", "--start", "1,2", "--scene", "1,2,3,4", "--ground", "5"},
         ""},
        {"a unit of nothing",
         {"climb", "--overlay", "1440,900", "--start", "1,2", "--scene", "1,2,3,4", "--ground", "5", "--unit", "0"},
         ""},
        {"a scene step that does not read", kQuickClimb, "scene 1,2,x,4\n"},
        {"a strip of five numbers",
         {"drag", "--overlay", "1440,900", "--strip", "0,756,1440,144,1", "--pointer", "1,2"},
         ""},
        {"a negative overlay for a carry",
         {"drag", "--overlay", "1440,-900", "--strip", "0,756,1440,144", "--pointer", "1,2"},
         ""},
        {"both a character and a hand", drag + QStringList{"--character", "boy", "--hand", "1,2"}, ""},
        {"a move of one number", drag, "move 3\n"},
        {"dust without feet", {"landing-dust", "--unit", "1", "--progress", "0.5"}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ClimbRun run = climbProbe(row.args, QString::fromLatin1(row.steps));
        EXPECT_EQ(run.exitCode, 1);
        // back() on an empty vector is undefined, so this has to end the test. The error is looked
        // for in the last line, since a script may print others before it fails.
        ASSERT_FALSE(run.lines.empty());
        EXPECT_TRUE(run.lines.back().contains("error"));
    }

    // A scene of no width is no error: he shrinks into it and nothing divides by zero.
    const ClimbRun flat = climbProbe({"climb", "--overlay", "1440,900", "--start", "720,895.2", "--scene",
                                      "1040,260,0,285", "--ground", "895.2", "--quick"},
                                     "advance 3\nprint\n");
    EXPECT_EQ(flat.exitCode, 0);
    EXPECT_EQ(flat.lines.back()["targetUnit"].toDouble(), 0);
    EXPECT_EQ(flat.lines.back()["phase"].toString(), "done");
}

TEST(MascotProbeClimb, DrawsTheSheets) {
    const QString out = QStringLiteral("climb-sheet-test.png");
    for (const char* kind : {"climb", "drag"}) {
        const ClimbRun run = climbProbe({"sheet", kind, "--out", out});
        EXPECT_EQ(run.exitCode, 0) << kind;
        EXPECT_FALSE(QImage(out).isNull()) << kind;
        // Removed after each kind, so that the drag sheet cannot pass on the picture left by the
        // climb sheet.
        QFile::remove(out);
    }
}

}  // namespace
