/*
 * Checks how the mascot probe picks and draws the sprite character, through its look and render
 * commands. The look tests read one JSON document that names the chosen frame and face. The render
 * tests write PNG files into the system temporary directory, load them back and compare pixels,
 * then remove them. Since those names are fixed and the directory is shared, two runs at the same
 * time would use the same files.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "app/tools/mascot_probe/tests/mascot_probe_run.h"

namespace {

using zivo::testing::ProbeRun;
using zivo::testing::runMascotProbe;

// Puts the look command in front of args and parses the whole output, so the probe must print a
// single JSON document. Output that does not parse gives an empty object, and the caller's field
// checks then fail too.
QJsonObject lookOf(const QStringList& args) {
    const ProbeRun run = runMascotProbe(QStringList{"look"} + args);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.out);
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

TEST(MascotProbeSprite, LookPrintsTheChosenFrameFaceAndCrossFade) {
    const QJsonObject talking = lookOf({"--state", "idle", "--mouth", "open,0.5"});
    EXPECT_EQ(talking["frame"].toString(), "turn_front");
    EXPECT_EQ(talking["face"].toString(), "face_happy");
    // The two absences differ: rigView is printed with a null value, while previous is left out
    // altogether when no cross-fade was asked for.
    EXPECT_TRUE(talking["rigView"].isNull());
    EXPECT_FALSE(talking.contains("previous"));

    const QJsonObject fading = lookOf({"--state", "giggle", "--previous", "wink", "--blend", "0.5"});
    EXPECT_EQ(fading["previous"].toObject()["face"].toString(), "face_wink");
    EXPECT_FALSE(fading["sameAs"].toBool());

    EXPECT_EQ(runMascotProbe({"look", "--rig", "/nonexistent/rig.json"}).exitCode, 1);
}

TEST(MascotProbeSprite, TheSpriteBoyFacingLeftMirrorsHimFacingRight) {
    const QString right = QDir::temp().filePath(QStringLiteral("mascot-probe-sprite-right.png"));
    const QString left = QDir::temp().filePath(QStringLiteral("mascot-probe-sprite-left.png"));
    for (const auto& [facing, out] : {std::pair{"1", right}, std::pair{"-1", left}}) {
        const ProbeRun run = runMascotProbe({"render", "--renderer", "sprite", "--no-rig", "--state", "wink",
                                             "--facing", facing, "--size", "120,150", "--out", out});
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.out);
    }
    const QImage a(right);
    const QImage b(left);
    // A picture that failed to load has no size, so this stops the test before the loops run over
    // nothing.
    ASSERT_EQ(a.size(), QSize(120, 150));
    const QImage mirrored = a.mirrored(true, false);
    int opaque = 0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // The comparison counts as 1 or 0, so this adds up the fully opaque pixels.
            opaque += qAlpha(a.pixel(x, y)) == 255;
            // Only alpha is compared, so this tests the outline and not the colours. A difference
            // of up to 8 out of 255 is let through, which leaves room for soft edges that round
            // differently when mirrored.
            differing += std::abs(qAlpha(mirrored.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 8;
        }
    }
    // More than 1000 solid pixels shows that he was really drawn, and keeps the limit below at 10
    // or more. With 5000 solid pixels, for instance, fewer than 50 may differ.
    EXPECT_GT(opaque, 1000);
    EXPECT_LT(differing, opaque / 100);
    QFile::remove(right);
    QFile::remove(left);

    EXPECT_EQ(runMascotProbe({"render", "--renderer", "paper", "--size", "120,150", "--out", right}).exitCode, 1);
    // The earlier picture was removed above, so a file here could only come from the refused call.
    // The removal has to stay ahead of it.
    EXPECT_FALSE(QFile::exists(right));
}

// The character's own renderer is the sprite renderer for the boy and the
// code renderer for the girl.
TEST(MascotProbeSprite, EachCharacterIsDrawnByItsOwnRenderer) {
    // Renders one picture and returns it in a common pixel format, so that == compares content.
    // The constructor reads the whole file, which is why it can be deleted before the image is
    // used.
    const auto rendered = [](const QString& renderer, const QString& character) {
        const QString out = QDir::temp().filePath(QStringLiteral("mascot-probe-%1-%2.png").arg(renderer, character));
        const ProbeRun run = runMascotProbe({"render", "--renderer", renderer, "--character", character, "--state",
                                             "wink", "--size", "120,150", "--out", out});
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.out);
        QImage image(out);
        QFile::remove(out);
        return image.convertToFormat(QImage::Format_ARGB32);
    };
    const QImage boy = rendered("character", "boy");
    // Two null images compare equal, so the boy must have been drawn before the comparison with
    // the sprite renderer proves anything.
    ASSERT_FALSE(boy.isNull());
    EXPECT_EQ(boy, rendered("sprite", "boy"));
    // The code renderer gives another picture for the same boy, which shows that the match above
    // depends on the renderer.
    EXPECT_NE(boy, rendered("code", "boy"));
    EXPECT_EQ(rendered("character", "girl"), rendered("code", "girl"));
}

}  // namespace
