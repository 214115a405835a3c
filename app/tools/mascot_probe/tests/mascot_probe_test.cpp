/*
 * Runs the probe's one-shot commands as separate processes and checks their exit codes and printed
 * JSON. Many answers are compared as whole text, so the order of fields and the way numbers are
 * written are part of what is tested. Longer answers are checked by fragments, and the drawing
 * commands by reading back the file they wrote. Those files share fixed names in the temp folder,
 * so the tests remove them before and after use.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "app/tools/mascot_probe/tests/mascot_probe_run.h"

namespace {

using zivo::testing::ProbeRun;
using zivo::testing::runMascotProbe;

// One command line with the exit code and the output it has to give.
struct Row {
    QStringList args;
    int exitCode;
    const char* out;  // empty: any error
};

// The forms of the test-tools note, each with a case computed by hand.
TEST(MascotProbe, PrintsWhatTheModelComputes) {
    // Answers keep the order of the request, so --at 0.2 is printed before 0.1. Index 5 lies past
    // the three characters of "hi." and still gets a time. An alignment whose lists differ in
    // length gives a null timeline with exit code 0, not an error. The year 2026 has no 29
    // February, yet a birthday on that day unlocks the crown on the 27th. In hit-bounds, 84 by 150
    // at scale 2 is 168 by 300: x is (320 - 168) / 2 = 76, and the bottom edge is 80 + 300 = 380.
    const Row rows[] = {
        {{"lipsync", "--text", "hi.", "--at", "0.2", "--at", "0.1", "--time-of-char", "5"},
         0,
         R"({"total": 0.48, "keys": 3, "at": [{"t": 0.2, "viseme": "rest", "openness": 0.0}, )"
         R"({"t": 0.1, "viseme": "wide", "openness": 0.6}], "timeOfChar": [{"index": 5, "t": 0.13333333333333333}]})"},
        {{"lipsync", "--alignment", R"({"characters": ["a"], "character_start_times_seconds": [0],
            "character_end_times_seconds": []})"},
         0,
         R"({"timeline": null})"},
        {{"lipsync", "--alignment",
          R"({"characters":["a"],"character_start_times_seconds":[0.5],"character_end_times_seconds":[0.7]})", "--at",
          "0.6"},
         0,
         R"({"total": 0.7, "keys": 1, "at": [{"t": 0.6, "viseme": "open", "openness": 1.0}], "timeOfChar": []})"},
        {{"viseme", "t", "h"}, 0, R"({"viseme": "lth", "weight": 0.45})"},
        {{"viseme", "!"}, 0, R"({"viseme": null})"},
        {{"chars-per-second", "0.1"}, 0, R"({"charsPerSecond": 6.0})"},
        {{"wardrobe", "--date", "2026-12-01", "santa", "witch", "cape"},
         0,
         R"({"unlocked": {"santa": true, "witch": false, "cape": false}})"},
        {{"wardrobe", "--date", "2026-02-27", "--birthday", "2000-02-29", "crown"},
         0,
         R"({"unlocked": {"crown": true}})"},
        {{"sanitize", "--date", "2026-03-01", "--outfit", "witch,pumpkin,wand"},
         0,
         R"({"hat": "none", "top": "tshirt", "accessory": "wand"})"},
        {{"wardrobe", "--date", "2026-13-01", "santa"},
         1,
         R"({"error": "--date is not a date YYYY-MM-DD: 2026-13-01"})"},
        {{"sanitize", "--date", "2026-03-01", "--outfit", "witch,pumpkin"}, 1, ""},
        {{"lipsync", "--text", "a", "--at", "soon"}, 1, R"({"error": "--at is not a number: soon"})"},
        {{"lipsync", "--text", "a", "--speed", "2"}, 1, R"({"error": "unknown option --speed"})"},
        {{"mouth-to-pose", "open,1"}, 0, R"({"mouth": "shout", "mouthOpen": 1.15})"},
        {{"mouth-to-pose", "round,0.05"}, 0, R"({"mouth": "smile", "mouthOpen": null})"},
        {{"mouth-to-pose", "mbp,0.8"}, 0, R"({"mouth": "pout", "mouthOpen": null})"},
        {{"mouth-to-pose", "wide"}, 1, R"({"error": "not VISEME,OPENNESS: wide"})"},
        // 84 by 150 design units standing on the ground point, at scale 2.
        {{"hit-bounds", "--size", "320,400", "--state", "run"}, 0, R"({"x": 76.0, "y": 80.0, "w": 168.0, "h": 300.0})"},
        {{"hit-bounds", "--size", "320"}, 1, R"({"error": "--size is not W,H above 0: 320"})"},
    };
    for (const Row& row : rows) {
        const ProbeRun run = runMascotProbe(row.args);
        const QString command = row.args.join(QLatin1Char(' '));
        EXPECT_EQ(run.exitCode, row.exitCode) << command.toStdString();
        // An empty expectation checks just the start of the line, for errors whose wording is not
        // fixed here.
        if (*row.out == '\0') {
            EXPECT_TRUE(run.out.startsWith(QStringLiteral("{\"error\": "))) << command.toStdString() << "\n"
                                                                            << run.out.toStdString();
        } else {
            // The added newline makes this an exact match of a single line, with nothing before or
            // after it.
            EXPECT_EQ(run.out, QString::fromUtf8(row.out) + QLatin1Char('\n')) << command.toStdString();
        }
    }
}

}  // namespace

namespace {

TEST(MascotProbe, PosePrintsEveryFieldAfterTheCrossFade) {
    // The delivery facing left has turned by 2.55 s and holds the sign half up.
    const ProbeRun delivery =
        runMascotProbe({"pose", "--state", "reminderDelivery", "--state-time", "2.55", "--facing", "-1"});
    EXPECT_EQ(delivery.exitCode, 0);
    // The start and the end of the line are pinned, so a field added at either end shows up here.
    EXPECT_TRUE(delivery.out.startsWith(QStringLiteral("{\"bodyX\": 0.0, \"bodyY\": 0.0,")))
        << delivery.out.toStdString();
    // He was asked to face -1 and prints 1, so the turn is over. The comma inside the searched
    // text closes the number: without it, 0.5 would also match 0.55.
    EXPECT_TRUE(delivery.out.contains(QStringLiteral("\"facing\": 1.0,")));
    EXPECT_TRUE(delivery.out.contains(QStringLiteral("\"sign\": 0.5,")));
    EXPECT_TRUE(delivery.out.contains(QStringLiteral("\"mouth\": \"grin\",")));
    EXPECT_TRUE(delivery.out.endsWith(QStringLiteral("\"running\": false}\n")));

    // Half way from celebrate (confetti 1) to idle (none): 0.5.
    const ProbeRun blend = runMascotProbe({"pose", "--state", "idle", "--previous", "celebrate", "--previous-time",
                                           "0.375", "--blend", "0.5", "--state-time", "1", "--clock", "1"});
    EXPECT_TRUE(blend.out.contains(QStringLiteral("\"confetti\": 0.5,"))) << blend.out.toStdString();

    // The sign comes from --holds-sign here, with no delivery running.
    const ProbeRun sign = runMascotProbe({"pose", "--state", "staticPose", "--holds-sign"});
    EXPECT_TRUE(sign.out.contains(QStringLiteral("\"sign\": 1.0,"))) << sign.out.toStdString();

    // The mood is laid over the state's pose: a bored buddy at the peak of its yawn.
    const ProbeRun bored = runMascotProbe({"pose", "--emotion", "bored", "--emotion-time", "4.1"});
    EXPECT_TRUE(bored.out.contains(QStringLiteral("\"eyes\": \"closed\", \"mouth\": \"shout\",")))
        << bored.out.toStdString();
    EXPECT_TRUE(bored.out.contains(QStringLiteral("\"mouthOpen\": 1.0,"))) << bored.out.toStdString();

    // The speaking mouth is laid over the mood's.
    const ProbeRun speaking =
        runMascotProbe({"pose", "--emotion", "bored", "--emotion-time", "4.1", "--mouth", "wide,0.5"});
    // The same bored yawn as above, which gave "shout" and 1.0. With "wide,0.5" spoken over it,
    // both mouth fields change.
    EXPECT_TRUE(speaking.out.contains(QStringLiteral("\"mouth\": \"grin\",")));
    EXPECT_TRUE(speaking.out.contains(QStringLiteral("\"mouthOpen\": 0.6,"))) << speaking.out.toStdString();

    // "christmasJumper" is a top that reads, as the render test shows, while the plain "jumper"
    // here does not. The message repeats the whole outfit, not just the part at fault.
    const ProbeRun bad = runMascotProbe({"pose", "--outfit", "santa,jumper,scarf"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.out, QStringLiteral("{\"error\": \"--outfit does not read: santa,jumper,scarf\"}\n"));
}

TEST(MascotProbeHome, PrintsEveryLayoutFieldAndTheLogLine) {
    // The eight numbers are the id, the full size, the visible area as x, y, width and height, and
    // the width in millimetres. This run also covers the form --home=1,1, with the value joined to
    // the option.
    const auto run = runMascotProbe({QStringLiteral("home"), QStringLiteral("--display"),
                                     QStringLiteral("1,1512,982,0,33,1512,875,302"), QStringLiteral("--home=1,1")});
    EXPECT_EQ(run.exitCode, 0);
    // The numbers hang together. 1512 points over 302 mm make 5 cm about 250.33 points, and homeX
    // 358.81 less and plus that gives the roam range of 108.48 to 609.14. The window's x plus
    // homeX is the feet's x, 1223.27, and the window's x plus its width is 1512, the display's
    // right edge. The log line rounds the same values.
    EXPECT_EQ(run.out,
              uR"({"layout": {"display": {"id": 1, "w": 1512.0, "h": 982.0, "vx": 0.0, "vy": 33.0, "vw": 1512.0, )"
              uR"("vh": 875.0, "mmWidth": 302.0, "main": true}, "feet": {"x": 1223.2688741721854, "y": 906.0}, )"
              uR"("window": {"x": 864.4577483443709, "y": 750.8, "w": 647.5422516556291, "h": 160.0}, )"
              uR"("roam": {"min": 108.47999999999996, "max": 609.142251655629}, "homeX": 358.8111258278145}, )"
              u"\"log\": \"home applied: display 1, feet (1223,906), window (864,751) 648x160, roam 108..609 "
              u"(\u00b15.0 cm = 250 pt)\"}\n");
}

TEST(MascotProbeHome, RefusesWhatDoesNotRead) {
    // Three refusals: a display of just three numbers, a home that is not a number, and no home at
    // all. The wording of the error is left open.
    for (const QStringList& args : {QStringList{"home", "--display", "1,1512,982", "--home", "0.5,0.5"},
                                    QStringList{"home", "--display", "1,1512,982,0,33,1512,875", "--home", "half,0.5"},
                                    QStringList{"home", "--display", "1,1512,982,0,33,1512,875"}}) {
        const auto run = runMascotProbe(args);
        EXPECT_EQ(run.exitCode, 1) << qPrintable(args.join(' '));
        EXPECT_TRUE(run.out.startsWith(u"{\"error\": ")) << qPrintable(run.out);
    }
}

}  // namespace

namespace {

TEST(MascotProbe, SheetWritesALabelledPictureOfEveryCell) {
    const QString out = QDir::temp().filePath(QStringLiteral("mascot-probe-sheet-test.png"));
    // A picture left by an earlier run would let the check below pass even if this run wrote
    // nothing.
    QFile::remove(out);
    const ProbeRun hats = runMascotProbe({"sheet", "hats", "--out", out});
    EXPECT_EQ(hats.exitCode, 0);
    EXPECT_EQ(hats.out, QStringLiteral("{\"out\": \"%1\", \"cells\": 16}\n").arg(out));
    const QImage image(out);
    EXPECT_FALSE(image.isNull());
    QFile::remove(out);

    // "hands" is not the name of a sheet, so the command has to fail.
    const ProbeRun unknown = runMascotProbe({"sheet", "hands", "--out", out});
    EXPECT_EQ(unknown.exitCode, 1);
}

TEST(MascotProbe, RenderDrawsOneFrameOnATransparentImage) {
    const QString out = QDir::temp().filePath(QStringLiteral("mascot-probe-render-test.png"));
    QFile::remove(out);
    // The desktop strip's buddy at device pixel ratio 2.
    const ProbeRun run = runMascotProbe({"render", "--state", "idle", "--size", "76.8,96", "--scale", "2", "--out", out,
                                         "--outfit", "santa,christmasJumper,scarf"});
    EXPECT_EQ(run.exitCode, 0);
    // The pixel size is the size in points times the scale, rounded: 76.8 * 2 = 153.6 gives 154,
    // and 96 * 2 = 192.
    EXPECT_EQ(run.out, QStringLiteral("{\"out\": \"%1\", \"width\": 154, \"height\": 192}\n").arg(out));
    const QImage image(out);
    // A wrong size ends the test here, as reading a pixel outside the image is not valid. The
    // corner then has to be empty and a point on the buddy fully opaque.
    ASSERT_EQ(image.size(), QSize(154, 192));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(77, 120)), 255);
    QFile::remove(out);

    // A width of 0, a scale of 0, no output path and an unknown state are each refused. The file
    // was removed just above, so finding it here would mean that a refused command had still
    // written it.
    for (const QStringList& args : {QStringList{"render", "--size", "0,96", "--out", out},
                                    QStringList{"render", "--size", "76.8,96", "--scale", "0", "--out", out},
                                    QStringList{"render", "--size", "76.8,96"},
                                    QStringList{"render", "--size", "76.8,96", "--out", out, "--state", "sleep"}}) {
        const ProbeRun refused = runMascotProbe(args);
        EXPECT_EQ(refused.exitCode, 1) << qPrintable(args.join(' '));
        EXPECT_FALSE(QFile::exists(out));
    }
}

}  // namespace
