/*
 * Runs the built delivery probe as a separate program and checks the exit code, the JSON lines and
 * the image it writes. The tests go through cardProbe, so option reading, card texts and stage
 * inputs are covered together, and a changed wording or key in the output shows up here.
 */
#include "testing/app/probe_run.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

#include <vector>

namespace {

// The exit code starts at -1, a value that neither the success nor the refusal checks below
// accept.
struct CardOutput {
    int exitCode = -1;
    std::vector<QJsonObject> lines;
};

// The program's path is set at build time by DELIVERY_PROBE_PATH, and the run is given 120
// seconds.
CardOutput cardProbe(const QStringList& args) {
    const zivo::testing::ProbeRun ran =
        zivo::testing::runProbe(QStringLiteral(DELIVERY_PROBE_PATH), args, std::chrono::seconds(120));
    return {ran.exitCode, ran.lines()};
}

TEST(DeliveryProbeCard, ACustomCardReadsReadAndLaterAndANudgedOneCountsItsNudges) {
    const CardOutput custom = cardProbe({"stage-card", "--phase", "waiting", "--custom"});
    // An assertion, not an expectation: the code below reads lines[0], which must exist.
    ASSERT_EQ(custom.exitCode, 0);
    const QJsonObject buttons = custom.lines[0]["buttons"].toObject();
    EXPECT_EQ(buttons["done"].toString(), "Read");
    EXPECT_EQ(buttons["snooze"].toString(), "Later");
    EXPECT_EQ(custom.lines[0]["title"].toString(), "New mail");

    // The window form is chosen for its target height of 260; the nudge changes the title but
    // leaves the card enabled.
    const CardOutput nudged = cardProbe({"stage-card", "--phase", "waiting", "--nudge", "2", "--form", "window"});
    EXPECT_EQ(nudged.lines[0]["title"].toString(), QStringLiteral("Reminder · nudge 2 of 3"));
    EXPECT_EQ(nudged.lines[0]["stage"].toObject()["targetHeight"].toDouble(), 260);
    EXPECT_TRUE(nudged.lines[0]["enabled"].toBool());
}

TEST(DeliveryProbeCard, AnEndedCardIsDimmedAndReportsHowItEnded) {
    // 5400 seconds are 90 minutes: the title spells them as 1 hour 30 minutes, and the report
    // gives the plain 90.
    const CardOutput snoozed = cardProbe({"stage-card", "--phase", "snoozed", "--snoozed-seconds", "5400"});
    ASSERT_EQ(snoozed.exitCode, 0);
    const QJsonObject line = snoozed.lines[0];
    EXPECT_EQ(line["title"].toString(), "Snoozed 1 hour 30 minutes");
    EXPECT_FALSE(line["enabled"].toBool());
    EXPECT_EQ(line["stage"].toObject()["emotion"].toString(), "grumpy");
    EXPECT_EQ(line["report"].toObject(), QJsonDocument::fromJson(R"({"action": "snooze", "minutes": 90})").object());

    // With an entrance and no `--landed` the delivery is not landed, so the entry is hidden. The
    // side of -1 makes the exit go left.
    const CardOutput climbing =
        cardProbe({"stage-card", "--phase", "arriving", "--side", "-1", "--entrance", "climb", "--title", "Stretch"});
    const QJsonObject stage = climbing.lines[0]["stage"].toObject();
    EXPECT_EQ(stage["entry"].toString(), "hidden");
    EXPECT_TRUE(stage["exitLeft"].toBool());
    EXPECT_EQ(stage["signText"].toString(), "Stretch");
    EXPECT_EQ(climbing.lines[0]["report"].toObject()["action"].toString(), "dismiss");
}

// The cases are an unknown phase, no phase, a nudge above 3, an unknown form and an unknown sheet.
// Each must exit with 1 and end its output with an error line.
TEST(DeliveryProbeCard, BadCardInputIsRefused) {
    for (const QStringList& args : {QStringList{"stage-card", "--phase", "sleeping"}, QStringList{"stage-card"},
                                    QStringList{"stage-card", "--phase", "done", "--nudge", "4"},
                                    QStringList{"stage-card", "--phase", "done", "--form", "sidebar"},
                                    QStringList{"sheet", "corner", "--out", "x.png"}}) {
        const CardOutput run = cardProbe(args);
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        // Guards the call of back(), which is undefined on an empty vector.
        ASSERT_FALSE(run.lines.empty());
        EXPECT_TRUE(run.lines.back().contains("error"));
    }
}

TEST(DeliveryProbeCard, TheSheetsHoldEveryPhaseInBothBrightnesses) {
    // Deletes the folder and the written image when the test ends.
    QTemporaryDir dir;
    const QString out = QDir(dir.path()).filePath(QStringLiteral("popup.png"));
    const CardOutput run = cardProbe({"sheet", "popup", "--out", out});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines[0]["cells"].toInt(), 18);
    const QImage sheet(out);
    // The width must be 1600 pixels; an image that failed to load has width 0 and fails here too.
    EXPECT_EQ(sheet.width(), 4 * 400);
}

}  // namespace
