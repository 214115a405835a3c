/*
 * Runs MascotSnapshot against a renderer that really draws but also counts, so a test can tell a
 * cached answer from a new painting. The fixture sends requests for either character to that one
 * renderer and gives each test its own temporary directory. The last test uses the program's own
 * renderers instead, and with them the shared image store, which it resets before and after
 * itself.
 */
#include "app/buddy/snapshot/mascot_snapshot.h"

#include "app/buddy/paint/code_mascot_renderer.h"
#include "app/buddy/sprite/image_mascot_renderer.h"
#include "app/buddy/sprite/mascot_images.h"
#include "testing/qt/qt_test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace zivo::buddy {
namespace {

// The real code renderer, counting the frames it draws and keeping the last.
class CountingRenderer final : public MascotRenderer {
public:
    // Records first and then draws for real, so the picture tests see true pixels while the counts
    // and the last frame stay available.
    void paint(QPainter& canvas, QSizeF size, const MascotFrame& frame) override {
        ++paints;
        lastSize = size;
        lastFrame = frame;
        real.paint(canvas, size, frame);
    }
    int paints = 0;
    QSizeF lastSize;
    MascotFrame lastFrame;
    paint::CodeMascotRenderer real;
};

class MascotSnapshotTest : public ::testing::Test {
protected:
    // Painting and the event loop need a Qt application object, so it is ensured before a test
    // body runs.
    MascotSnapshotTest() { zivo::testing::ensureQtApp(); }

    // The fixture does not create this nested folder, so a successful write also shows that
    // missing folders are made.
    QString folder() const { return dir.filePath(QStringLiteral("support/zivo")); }
    MascotSnapshot snapshot() {
        // The explicit return type keeps this a reference; a deduced one would return a copy, and
        // the counts would never reach the fixture's renderer. The lambda points into the fixture,
        // so the snapshot must not outlive it.
        return MascotSnapshot(folder(), [this](MascotCharacter) -> MascotRenderer& { return renderer; });
    }

    QTemporaryDir dir;
    CountingRenderer renderer;
};

const Outfit kWitch(MascotHat::witch, MascotTop::pumpkin, MascotAccessory::wand);

TEST_F(MascotSnapshotTest, AStillTransparentPictureAsWideAsTheCharacterLayout) {
    MascotSnapshot snap = snapshot();
    const auto bytes = snap.png(MascotCharacter::girl, kWitch);
    ASSERT_TRUE(bytes);
    const QImage image = QImage::fromData(*bytes, "PNG");
    // The character layout is 0.8 times as wide as it is tall: 360 x 0.8 = 288.
    EXPECT_EQ(image.size(), QSize(288, 360));
    EXPECT_TRUE(image.hasAlphaChannel());
    // The corner lies outside the drawing, so it shows that the background was cleared.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(144, 180)), 255);  // the buddy's body

    EXPECT_EQ(renderer.lastSize, QSizeF(288, 360));
    EXPECT_EQ(renderer.lastFrame.state, MascotState::staticPose);
    EXPECT_EQ(renderer.lastFrame.character, MascotCharacter::girl);
    EXPECT_EQ(renderer.lastFrame.outfit, kWitch);
    EXPECT_EQ(renderer.lastFrame.layout, MascotLayout::character);
    // The snapshot never sets these two, so a still picture carries neither.
    EXPECT_FALSE(renderer.lastFrame.signText);
    EXPECT_FALSE(renderer.lastFrame.mouth);

    // A fractional width is rounded up to whole pixels.
    const auto odd = snap.png(MascotCharacter::boy, kWitch, 301);
    ASSERT_TRUE(odd);
    // 301 x 0.8 = 240.8, which becomes 241; cutting it off at 240 would clip the right edge.
    EXPECT_EQ(QImage::fromData(*odd, "PNG").size(), QSize(241, 301));
}

TEST_F(MascotSnapshotTest, RepeatedPicturesComeFromTheCacheWhichKeepsNine) {
    MascotSnapshot snap = snapshot();
    const auto first = snap.png(MascotCharacter::girl, kWitch);
    const auto again = snap.png(MascotCharacter::girl, kWitch);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(*first, *again);
    EXPECT_EQ(renderer.paints, 1);

    // Nine different pictures are all kept ...
    for (int h = 101; h <= 108; ++h) ASSERT_TRUE(snap.png(MascotCharacter::girl, kWitch, h));
    // Eight new heights plus the first picture at the default height make nine paintings.
    EXPECT_EQ(renderer.paints, 9);
    // Asking for the same nine again must not raise the count, which shows that none was dropped.
    for (int h = 101; h <= 108; ++h) snap.png(MascotCharacter::girl, kWitch, h);
    snap.png(MascotCharacter::girl, kWitch);
    EXPECT_EQ(renderer.paints, 9);
    // ... a tenth empties the cache first, so it alone is kept.
    snap.png(MascotCharacter::boy, kWitch);
    EXPECT_EQ(renderer.paints, 10);
    snap.png(MascotCharacter::boy, kWitch);
    EXPECT_EQ(renderer.paints, 10);
    // This picture was thrown out with the other eight when the tenth arrived, so it is painted an
    // eleventh time.
    snap.png(MascotCharacter::girl, kWitch);
    EXPECT_EQ(renderer.paints, 11);
}

TEST_F(MascotSnapshotTest, TheFileIsNamedAfterCharacterAndOutfitAndWrittenAgainWhenGone) {
    MascotSnapshot snap = snapshot();
    const auto path = snap.file(MascotCharacter::girl, kWitch);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, QDir(folder()).absoluteFilePath(QStringLiteral("zivo_buddy_girl_witch_pumpkin_wand.png")));
    QFile written(*path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    written.close();
    // Files use their own height of 300, hence 240 pixels of width.
    EXPECT_EQ(QImage::fromData(bytes, "PNG").size(), QSize(240, 300));
    // Only the picture itself: the temporary file has been renamed into place.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files),
              QStringList{QStringLiteral("zivo_buddy_girl_witch_pumpkin_wand.png")});

    EXPECT_EQ(snap.file(MascotCharacter::girl, kWitch), path);
    // The path is still remembered after the deletion, so only the check that the file exists can
    // lead to the rewrite.
    ASSERT_TRUE(QFile::remove(*path));
    EXPECT_EQ(snap.file(MascotCharacter::girl, kWitch), path);
    EXPECT_TRUE(QFile::exists(*path));

    const auto boy = snap.file(MascotCharacter::boy, kWitch);
    ASSERT_TRUE(boy);
    EXPECT_NE(*boy, *path);
    EXPECT_TRUE(boy->endsWith(QStringLiteral("/zivo_buddy_boy_witch_pumpkin_wand.png")));
}

TEST_F(MascotSnapshotTest, EveryFailureIsNoneWithOneDebugLine) {
    // The data folder cannot be made: a file stands where it should be.
    QFile blocker(dir.filePath(QStringLiteral("support")));
    // An ordinary file named "support" makes it impossible to create the folder "support/zivo"
    // below it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MascotSnapshot snap = snapshot();
    zivo::testing::LogCapture log;
    EXPECT_FALSE(snap.file(MascotCharacter::girl, kWitch));
    // The picture itself succeeds here; only the write fails, and it logs once.
    EXPECT_EQ(log.countStartingWith(QStringLiteral("MascotSnapshot.file failed: ")), 1);

    // NaN is the case that a plain "height <= 0" test would let through.
    for (const double height : {0.0, -20.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(snap.png(MascotCharacter::girl, kWitch, height));
    EXPECT_EQ(log.countStartingWith(QStringLiteral("MascotSnapshot.png failed: ")), 3);
    // One line from the file and three from the pictures: a total of four rules out extra lines
    // under another prefix.
    EXPECT_EQ(log.lines().size(), 4u);
}

// The program's own renderers: the boy's first picture waits for his images
// (the program's art is linked in) instead of keeping the code-drawn stand-in.
TEST_F(MascotSnapshotTest, TheBoysFirstPictureWaitsForHisImages) {
    // Forgets images loaded by earlier tests; otherwise there would be nothing to wait for.
    MascotImages::resetForTesting();
    ASSERT_FALSE(MascotImages::current());
    // With no renderer passed in, the program's own choice per character applies.
    MascotSnapshot snap(folder());
    const auto bytes = snap.png(MascotCharacter::boy, kWitch, 200);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(MascotImages::current());

    const auto drawn = [](MascotRenderer& renderer) {
        // An empty folder will do, because png() never touches the disk. Character, outfit and
        // height match the picture under test, so only the renderer can make a difference.
        MascotSnapshot fixed(QString(), [&renderer](MascotCharacter) -> MascotRenderer& { return renderer; });
        return QImage::fromData(*fixed.png(MascotCharacter::boy, kWitch, 200), "PNG");
    };
    paint::CodeMascotRenderer code;
    const QImage picture = QImage::fromData(*bytes, "PNG");
    EXPECT_EQ(picture, drawn(ImageMascotRenderer::instance()));
    // Equality with the image renderer alone would also hold if that one had drawn the fallback;
    // differing from the code renderer rules this out.
    EXPECT_NE(picture, drawn(code));
    // Leaves the shared store unloaded for whichever test runs next.
    MascotImages::resetForTesting();
}

}  // namespace
}  // namespace zivo::buddy
