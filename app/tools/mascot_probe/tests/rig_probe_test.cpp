/*
 * Runs the mascot probe's rig commands, from plain joint arithmetic to rendering a picture and
 * exporting the art, and checks exit codes, JSON and image files. The fixture gives a test its own
 * temporary directory, where write() puts the rig document that the probe then reads by path.
 * Tests that need a rig start from the shared fixture document; the export test parses the
 * document the probe itself wrote. Refused input is expected to exit with 1.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/buddy/rig/tests/fixture_rig.h"
#include "app/tools/mascot_probe/tests/mascot_probe_run.h"

#include <numbers>

namespace {

using zivo::testing::ProbeRun;
using zivo::testing::runMascotProbe;
namespace fixture = zivo::buddy::fixture;

// GoogleTest builds a new fixture object for each test, so dir is a new directory every time and
// file names can repeat between tests.
class RigProbe : public ::testing::Test {
protected:
    // Writes bytes under the test's directory and returns the full path. An existing file of that
    // name is replaced. The QFile closes on return, so the content is on disk before the probe
    // opens it. EXPECT is used because ASSERT cannot leave a function that returns a value.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(RigProbe, ClimbRiseAndAngles) {
    const auto rise = runMascotProbe({"climb-rise", "0", "1", "2.5"});
    EXPECT_EQ(rise.exitCode, 0);
    // The rise is 24 per unit climbed, so 2.5 gives 60. The text is matched only as far as 122.67,
    // which leaves room for further digits of the reach.
    EXPECT_TRUE(rise.out.startsWith(R"({"climbRise": [0.0, 24.0, 60.0], "climbReach": 122.67)"))
        << rise.out.toStdString();

    const auto wrap = runMascotProbe({"rig-math", "wrap", "4.71238898038469"});
    EXPECT_EQ(wrap.exitCode, 0);
    // The input is three quarters of a turn, 3π/2. Taking off a full turn of 2π leaves -π/2, the
    // same direction in the wrapped range.
    EXPECT_NEAR(wrap.json()["wrap"].toDouble(), -std::numbers::pi / 2, 1e-12);

    // The target is 100 away but the two limbs reach only 20 + 18 = 38. The chain is therefore
    // stretched straight towards it, which puts the middle joint 20 along that line.
    const auto ik =
        runMascotProbe({"ik", "--root", "0,0", "--target", "0,100", "--upper", "20", "--lower", "18", "--bend", "1"});
    EXPECT_EQ(ik.exitCode, 0);
    EXPECT_EQ(ik.json()["middle"].toArray(), QJsonArray({0.0, 20.0}));
}

TEST_F(RigProbe, AMalformedDocumentPrintsOneErrorAndFails) {
    auto doc = fixture::document();
    doc["views"].erase("side");
    // Both files are written before the loop starts. The first is well-formed JSON that lacks a
    // view, the second is cut off in mid-object, so the two fail at different stages of reading.
    for (const auto& path : {write("bad.json", fixture::text(doc)), write("not.json", "{\"scale\": 1,")}) {
        const auto run = runMascotProbe({"rig-info", path});
        EXPECT_EQ(run.exitCode, 1);
        // One newline means exactly one printed line, so no partial result comes with the error.
        EXPECT_EQ(run.out.count('\n'), 1);
        EXPECT_TRUE(run.json().contains("error")) << run.out.toStdString();
    }
    // The full message is pinned once, to show that it names the place in the document and the
    // missing key.
    EXPECT_EQ(runMascotProbe({"rig-info", write("bad.json", fixture::text(doc))}).out.trimmed(),
              R"({"error": "rig document: views: key \"side\" is missing"})");
}

TEST_F(RigProbe, InfoSolveAndGaitOnTheFixture) {
    const QString rig = write("rig.json", fixture::text(fixture::document()));
    const auto info = runMascotProbe({"rig-info", rig});
    ASSERT_EQ(info.exitCode, 0) << info.out.toStdString();
    const auto front = info.json()["views"].toObject()["front"].toObject();
    EXPECT_EQ(front["textForm"].toString(), "RigViewKind.front");
    EXPECT_EQ(front["thighLength"].toArray(), QJsonArray({24.0, 24.0}));
    EXPECT_EQ(front["headFirstOrder"].toArray().first().toObject()["image"].toString(), "head");

    // The value 1,0.5 for --thigh-angle is an index and an angle: it sets entry 1 to 0.5, which
    // the next check reads back. The world point returns as a list holding one pair.
    const auto solve =
        runMascotProbe({"rig-solve", rig, "--view", "side", "--rest", "--thigh-angle", "1,0.5", "--world", "1,2"});
    ASSERT_EQ(solve.exitCode, 0) << solve.out.toStdString();
    EXPECT_EQ(solve.json()["pose"].toObject()["thighAngle"].toArray()[1].toDouble(), 0.5);
    EXPECT_EQ(solve.json()["world"].toArray(), QJsonArray({QJsonArray({1.0, 2.0})}));
    EXPECT_TRUE(solve.json()["parts"].toArray()[0].toObject()["tinted"].toBool());  // upperArm1 in the side view

    const auto land = runMascotProbe({"rig-gait", rig, "land", "--squash", "0.5"});
    ASSERT_EQ(land.exitCode, 0) << land.out.toStdString();
    EXPECT_NEAR(land.json()["pose"].toObject()["pelvisShift"].toArray()[1].toDouble(), 20.8, 1e-12);
    EXPECT_EQ(runMascotProbe({"rig-gait", rig, "moonwalk"}).exitCode, 1);
}

TEST_F(RigProbe, RendersTheFixtureWithTestImages) {
    const QString rig = write("rig.json", fixture::text(fixture::document()));
    ASSERT_TRUE(QDir(dir.path()).mkdir("images"));
    const auto parsed = zivo::buddy::RigData::parse(fixture::text(fixture::document()));
    int n = 0;
    // The document's own list decides which pictures are made, so the renderer finds one for each
    // name. The hue moves on by 37 degrees per image and wraps at 360, which keeps neighbouring
    // parts apart in colour.
    for (const auto& name : parsed.rig->imageNames) {
        QImage image(20, 40, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv((n++ * 37) % 360, 160, 220));
        ASSERT_TRUE(image.save(dir.filePath("images/" + name + ".png")));
    }
    const QString out = dir.filePath("walk.png");
    const auto run = runMascotProbe({"rig-render", rig, "--images", dir.filePath("images"), "--gait", "walk", "--phase",
                                     "1", "--like", "walk_01", "--out", out});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QImage picture(out);
    // The pixel reads below depend on this size. Column 183 is the middle of 366, and 50 * 3.46 =
    // 173 puts the sampled row at about 338, well above the bottom edge.
    ASSERT_EQ(picture.size(), QSize(366, 512));
    // Something is drawn above the ground point, nothing far to the side of it.
    EXPECT_GT(qAlpha(picture.pixel(183, 511 - 50 * 3.46)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(5, 5)), 0);
}

TEST_F(RigProbe, ExportsTheShippedArtInLoadOrder) {
    const auto run = runMascotProbe({"assets", "--out", dir.filePath("art")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QJsonArray files = run.json()["files"].toArray();
    // Frames, then faces, then the rig document, then its images in the document's order.
    ASSERT_GT(files.size(), 27);
    EXPECT_EQ(files[0].toString(), "run_01.png");
    EXPECT_EQ(files[20].toString(), "turn_back.png");
    EXPECT_EQ(files[25].toString(), "face_cheeky.png");
    EXPECT_EQ(files[26].toString(), "rig/rig.json");
    QFile document(dir.filePath("art/rig/rig.json"));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    const auto rig = zivo::buddy::RigData::parse(document.readAll());
    ASSERT_TRUE(rig.rig) << rig.error.toStdString();
    // This must hold before the loop, which reads imageNames[i - 27]. With 30 files, for example,
    // the document has to name exactly 3 images, for entries 27 to 29.
    ASSERT_EQ(qsizetype(rig.rig->imageNames.size()), files.size() - 27);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString file = files[i].toString();
        if (i >= 27) {
            EXPECT_EQ(file, "rig/" + rig.rig->imageNames[i - 27] + ".png");
        }
        if (file.endsWith(".png")) {
            // An image that is missing or cannot be decoded loads as null, so this checks both
            // that the listed file exists and that it is readable.
            EXPECT_FALSE(QImage(dir.filePath("art/" + file)).isNull()) << file.toStdString();
        }
    }
    // Without --out the export has nowhere to go and is refused.
    EXPECT_EQ(runMascotProbe({"assets"}).exitCode, 1);
}

}  // namespace
