/*
 * Checks the strip commands of the delivery probe. `strip` reads a script in which the buddy is
 * grabbed, carried over an overlay and let go, and its printed states, log and release are
 * compared. `strip-inputs`, `bedtime` and `strip-intro` need no script and answer from their
 * arguments with one JSON line. Wrong input to either kind must end in an error line and status 1.
 */
#include "testing/app/probe_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>

#include <vector>

namespace {

struct StripOutput {
    int exitCode = -1;
    std::vector<QJsonObject> lines;
};

StripOutput stripProbe(const QStringList& args, const QString& script = {}) {
    const zivo::testing::ProbeRun ran =
        zivo::testing::runProbe(QStringLiteral(DELIVERY_PROBE_PATH), args, std::chrono::seconds(60),
                                QProcessEnvironment::systemEnvironment(), script.toUtf8());
    return {ran.exitCode, ran.lines()};
}

// The strip lies 756 below the top of the overlay, which is the offset between pointer positions
// in the two. One test cuts the display out of this text, so the spelling of its last field
// matters.
const QString kStripGeometry = QStringLiteral(
    R"({"width": 1440, "height": 900, "notch": {"x": 660, "y": 0, "w": 120, "h": 32},)"
    R"( "popup": {"x": 1040, "y": 200, "w": 380, "h": 520}, "strip": {"x": 0, "y": 756, "w": 1440, "h": 144},)"
    R"( "displayId": 3})");

// The grab alone starts no carry; the carry begins with the `overlay` step that answers it.
// `drag-end` then ends it, so the second print has no drag left.
TEST(DeliveryProbeStrip, ACarryStartsWhenTheOverlayAnswersAndEndsWithTheRelease) {
    const StripOutput run =
        stripProbe({"strip", "--character", "girl"},
                   QStringLiteral("strip-x 700\ngrab 704 80\noverlay %1\nprint\ndrag-end 600 20 300 0\nprint\n")
                       .arg(kStripGeometry));
    ASSERT_EQ(run.exitCode, 0);
    std::vector<QJsonObject> logs, prints, releases;
    // Sorts the output by key. The tests are separate, so a line that held two of the keys would
    // go into both lists.
    for (const QJsonObject& line : run.lines) {
        if (line.contains("log")) logs.push_back(line);
        if (line.contains("carrying")) prints.push_back(line);
        if (line.contains("dragRelease")) releases.push_back(line);
    }
    // Exactly one log line means that the carry was started once.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["log"].toString(), QStringLiteral("carry started: overlay (0,0) 1440x900 display 3, strip window "
                                                        "(0,756) 1440x144, pointer (704,836)"));
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_TRUE(prints[0]["carrying"].toBool());
    // Pointer positions arrive relative to the strip and are kept relative to the overlay: 80 +
    // 756 = 836. The x stays at 704, as both begin at 0.
    EXPECT_EQ(prints[0]["drag"].toObject()["target"].toObject(), (QJsonObject{{"x", 704}, {"y", 836}}));
    EXPECT_EQ(prints[0]["place"].toString(), QStringLiteral("dragging"));
    EXPECT_FALSE(prints[1]["carrying"].toBool());
    EXPECT_TRUE(prints[1]["drag"].isNull());
    ASSERT_EQ(releases.size(), 1u);
    // The release is moved in the same way as the grab: 20 + 756 = 776.
    EXPECT_EQ(releases[0]["dragRelease"].toObject()["at"].toObject(), (QJsonObject{{"x", 600}, {"y", 776}}));
}

TEST(DeliveryProbeStrip, TheCarryGeometryNamesItsDisplayOrNull) {
    QString withoutDisplay = kStripGeometry;
    // The text must match the end of kStripGeometry exactly, comma included. replace() changes
    // nothing when it finds no match, and the null case would then still see display 3.
    withoutDisplay.replace(QStringLiteral(R"(, "displayId": 3)"), QString());
    const struct {
        QString geometry;
        // A QJsonValue, so that the expected value can be a number or null. Comparing whole
        // objects tells a null `displayId` from a missing one, so the key has to be there in both
        // cases.
        QJsonValue displayId;
    } cases[] = {{kStripGeometry, 3}, {withoutDisplay, QJsonValue::Null}};
    for (const auto& c : cases) {
        const StripOutput run =
            stripProbe({"strip"}, QStringLiteral("strip-x 700\ngrab 704 80\noverlay %1\nprint\n").arg(c.geometry));
        ASSERT_EQ(run.exitCode, 0) << c.geometry.toStdString();
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back()["carryGeometry"].toObject(),
                  (QJsonObject{{"width", 1440}, {"height", 900}, {"displayId", c.displayId}}))
            << c.geometry.toStdString();
    }
}

TEST(DeliveryProbeStrip, TheRunnersInputsFromTheSettingsTheHomeAndThePresence) {
    const StripOutput dock =
        stripProbe({"strip-inputs", "--settings", R"({"name": "Pip", "runSpeed": 2})", "--bedtime"});
    ASSERT_EQ(dock.exitCode, 0);
    ASSERT_EQ(dock.lines.size(), 1u);
    // Comes from the setting `runSpeed` of 2.
    EXPECT_EQ(dock.lines[0]["speed"].toDouble(), 160);
    EXPECT_TRUE(dock.lines[0]["aboveDock"].toBool());
    EXPECT_FALSE(dock.lines[0]["menu"].toBool());
    EXPECT_EQ(dock.lines[0]["baseEmotion"].toString(), QStringLiteral("sleepy"));
    EXPECT_TRUE(dock.lines[0]["holdState"].isNull());

    // A home in the middle of the display takes him off the dock and turns the menu on. Bedtime is
    // set as before, yet with this home and a thinking mood the base emotion is none instead of
    // sleepy, and the mood shows as the hold state.
    const StripOutput home =
        stripProbe({"strip-inputs", "--settings", "{}", "--display", "1,1512,982,0,33,1512,875,302", "--home",
                    "0.5,0.5", "--bedtime", "--mood", "thinking"});
    ASSERT_EQ(home.exitCode, 0);
    EXPECT_FALSE(home.lines[0]["aboveDock"].toBool());
    EXPECT_TRUE(home.lines[0]["menu"].toBool());
    EXPECT_EQ(home.lines[0]["holdState"].toString(), QStringLiteral("think"));
    EXPECT_EQ(home.lines[0]["baseEmotion"].toString(), QStringLiteral("none"));

    // With the reactions to presence turned off, a talking mood leaves no hold state.
    const StripOutput deaf =
        stripProbe({"strip-inputs", "--settings", "{}", "--mood", "talking", "--presence-reacts", "false"});
    EXPECT_TRUE(deaf.lines[0]["holdState"].isNull());
}

// Among the cases are an hour past 23, a time without minutes, quiet hours without an end, a
// progress that is no number, settings that are an array instead of an object, and an unknown
// mood.
TEST(DeliveryProbeStrip, BadInputIsAnErrorWithStatusOne) {
    const struct {
        QStringList args;
        QString script;
    } cases[] = {
        {{"bedtime", "--at", "24:10"}, {}},
        {{"bedtime", "--at", "7"}, {}},
        {{"bedtime", "--at", "06:30", "--quiet", "22:00"}, {}},
        {{"strip"}, QStringLiteral("report 10 1,2,3\n")},
        {{"strip"}, QStringLiteral("overlay none\n")},
        {{"strip-intro", "--progress", "half"}, {}},
        {{"strip-inputs", "--settings", "[1]"}, {}},
        {{"strip-inputs", "--settings", "{}", "--mood", "grumpy"}, {}},
    };
    for (const auto& c : cases) {
        // The cases that fail on their arguments pass an empty script.
        const StripOutput run = stripProbe(c.args, c.script);
        EXPECT_EQ(run.exitCode, 1) << c.args.join(' ').toStdString();
        ASSERT_FALSE(run.lines.empty()) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.lines.back().contains("error")) << c.args.join(' ').toStdString();
    }
}

TEST(DeliveryProbeStrip, BedtimeAndTheIntrosTexts) {
    // The quiet hours include their start and leave out their end: 13:59 is still bedtime for
    // 13:00 to 14:00, and 14:00 is not.
    EXPECT_TRUE(stripProbe({"bedtime", "--at", "13:59", "--quiet", "13:00,14:00"}).lines[0]["bedtime"].toBool());
    EXPECT_FALSE(stripProbe({"bedtime", "--at", "14:00", "--quiet", "13:00,14:00"}).lines[0]["bedtime"].toBool());
    // Without `--quiet` the default hours apply, and 23:30 falls within them.
    EXPECT_TRUE(stripProbe({"bedtime", "--at", "23:30"}).lines[0]["bedtime"].toBool());
    // The quotes around Ann are part of the argument and are gone from the greeting, while
    // `--name` is given bare.
    const StripOutput intro =
        stripProbe({"strip-intro", "--progress", "1", "--name", "Pip", "--user-name", R"("Ann")"});
    EXPECT_EQ(intro.lines[0]["stepLine"].toString(), QStringLiteral("All set!"));
    EXPECT_EQ(intro.lines[0]["hello"].toString(), QStringLiteral("Hi Ann! I'm Pip, your reminder buddy!"));
}

}  // namespace
