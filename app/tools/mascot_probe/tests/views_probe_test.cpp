/*
 * Runs the probe at MASCOT_PROBE_PATH with real command lines and checks the JSON it prints and
 * its exit status. Each test hands its arguments to run, which returns the lines of standard
 * output, and object turns one of those lines back into JSON. The tests cover the size and label
 * of a wardrobe preview, a view on the stage, the order of the galleries, and input that must be
 * refused.
 */
#include "testing/app/probe_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Empty parts are dropped, so the newline that ends each printed object leaves no blank last
// entry.
QStringList run(const QStringList& args, int* exitCode) {
    const zivo::testing::ProbeRun ran =
        zivo::testing::runProbe(QStringLiteral(MASCOT_PROBE_PATH), args, std::chrono::seconds(60));
    *exitCode = ran.exitCode;
    return ran.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Text that does not parse as a JSON object gives an empty object, so missing output shows up as
// failed value checks rather than as a crash.
QJsonObject object(const QString& line) {
    return QJsonDocument::fromJson(line.toUtf8()).object();
}

TEST(MascotProbeViews, AWardrobePreviewOf150HoldsABuddy129HighOverASixPointMargin) {
    int code = -1;
    const auto lines = run({"wardrobe-preview", "--size", "150", "--outfit", "witch,pumpkin,wand"}, &code);
    ASSERT_EQ(code, 0);
    const QJsonObject out = object(lines.value(0));
    EXPECT_EQ(out["width"].toInt(), 135);
    EXPECT_EQ(out["height"].toInt(), 150);
    EXPECT_EQ(out["buddy"].toObject()["height"].toInt(), 129);
    // With a preview 150 high and a buddy 129 high, a bottom of 6 puts the top of the buddy at y =
    // 15.
    EXPECT_EQ(out["buddy"].toObject()["bottom"].toInt(), 6);
    EXPECT_EQ(out["label"].toString(), "Zivo buddy wearing witch hat, pumpkin costume and magic wand");
    EXPECT_DOUBLE_EQ(out["gradientOpacities"].toArray()[0].toDouble(), 0.14);
}

TEST(MascotProbeViews, AViewOnTheStageIsEmptyAndStill) {
    int code = -1;
    const auto lines =
        run({"mascot-view", "--height", "120", "--state", "nudge2", "--tap", "--enforce-single", "--place", "stage"},
            &code);
    ASSERT_EQ(code, 0);
    const QJsonObject out = object(lines.value(0));
    EXPECT_EQ(out["layout"].toString(), "scene");
    EXPECT_EQ(out["role"].toString(), "button");
    EXPECT_EQ(out["label"].toString(), "Zivo buddy");
    EXPECT_FALSE(out["shows"].toBool());
    EXPECT_FALSE(out["ticking"].toBool());
}

TEST(MascotProbeViews, GalleriesListStatesAndFeelingsInOrder) {
    int code = -1;
    const auto states = object(run({"gallery", "states"}, &code).value(0))["cards"].toArray();
    ASSERT_EQ(code, 0);
    // An assertion rather than an expectation, because the lines below index up to 29.
    ASSERT_EQ(states.size(), 30);
    EXPECT_EQ(states[0].toObject()["label"].toString(), "Idle");
    EXPECT_EQ(states[11].toObject()["signText"].toString(), "Call the care home!");
    EXPECT_EQ(states[29].toObject()["accessibility"].toString(), "Animation: Static pose");
    const auto feelings = object(run({"gallery", "emotions"}, &code).value(0))["cards"].toArray();
    ASSERT_EQ(feelings.size(), 11);
    EXPECT_EQ(feelings[0].toObject()["emotion"].toString(), "happy");
}

TEST(MascotProbeViews, BadInputIsRefused) {
    const QStringList rows[] = {
        {"mascot-view", "--height", "120", "--state", "moonwalk"},
        {"mascot-view", "--height", "120", "--state", "idle", "--layout", "poster"},
        {"mascot-view", "--height", "120", "--state", "idle", "--enforce-single", "--place", "moon"},
        {"wardrobe-preview", "--size", "150", "--outfit", "witch,cape"},
        {"gallery", "hats"},
    };
    for (const auto& args : rows) {
        int code = -1;
        const auto lines = run(args, &code);
        EXPECT_EQ(code, 1) << args.join(' ').toStdString();
        // The error is looked for in the last line. With no output at all the index is -1, for
        // which value gives an empty string, so the check fails without reading out of range.
        EXPECT_TRUE(object(lines.value(lines.size() - 1)).contains("error")) << args.join(' ').toStdString();
    }
}

}  // namespace
