/*
 * Tests the MascotStage from the entry of the buddy to his exit: the delivered and exitDone
 * signals, the drawing, and whether the ticker runs. The fixture counts the signals. Each frame()
 * steps the ticker, paints and delivers queued calls in that order, so a signal waiting for a
 * paint has arrived when it returns. A stage without motion goes through the same sequence with no
 * ticker at all.
 */
#include "app/buddy_stage/views/mascot_stage.h"
#include "testing/paint/ink.h"
#include "testing/qt/test_fonts.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>

namespace zivo::buddy_stage {
namespace {

using zivo::testing::inkIn;

using std::chrono::milliseconds;

// Opaque pixels in the image.
class MascotStageTest : public ::testing::Test {
protected:
    // The inputs are taken as given, and a later setInputs() replaces them whole, so tests repeat
    // the entry when they change only the leaving.
    void make(const MascotStageInputs& inputs, bool still = false) {
        stage = std::make_unique<MascotStage>(
            MascotStage::Services{.tickers = tickers, .forceReduceMotion = still, .buddy = &buddy},
            MascotStageLook{.signText = QStringLiteral("Water the plants")}, inputs, QStringLiteral("Reminder"));
        stage->resize(300, 400);
        QObject::connect(stage.get(), &MascotStage::delivered, [this] { ++delivered; });
        QObject::connect(stage.get(), &MascotStage::exitDone, [this] { ++exitDone; });
    }
    // One engine frame: the ticker's step, the paint, then what waits for it.
    QImage frame(milliseconds step = milliseconds(100)) {
        // Null for a still stage, which is then merely painted.
        if (auto* ticker = tickers.last()) ticker->frame(step);
        QImage image(stage->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        stage->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return image;
    }

    testing::ManualFrameTickerProvider tickers;
    ActiveBuddy buddy;
    std::unique_ptr<MascotStage> stage;
    int delivered = 0;
    int exitDone = 0;
};

TEST_F(MascotStageTest, ALandedBuddyShowsHisSignAndLeavesWhenTold) {
    testing::registerDejaVuSans();
    make({.entry = MascotStageEntry::landed});
    EXPECT_TRUE(stage->ticking());
    EXPECT_GT(inkIn(frame()), 1000);
    EXPECT_EQ(buddy.surfaces().at(stage.get()), BuddySurface::popup);
    // With the frame above that makes fifteen, 1.5 s at most; the sign must be delivered once in
    // that time and not again.
    for (int i = 0; i < 14; ++i) frame();
    EXPECT_EQ(delivered, 1);

    stage->setInputs({.leaving = true, .entry = MascotStageEntry::landed});
    // He needs ten frames to leave a 300-point stage at 27 points a frame.
    for (int i = 0; i < 9; ++i) frame();
    // Nine frames are too few and the tenth is enough, which pins the length of the exit to one
    // frame.
    EXPECT_EQ(exitDone, 0);
    frame();
    EXPECT_EQ(exitDone, 1);
    EXPECT_FALSE(stage->ticking());
    // Gone from the stage: nothing drawn and no longer reported as shown.
    EXPECT_EQ(inkIn(frame()), 0);
    EXPECT_FALSE(buddy.surfaces().contains(stage.get()));
    stage.reset();
    // Destroying a stage that has already left must leave the list empty too.
    EXPECT_TRUE(buddy.surfaces().empty());
}

TEST_F(MascotStageTest, AStillStageDeliversAfterItsFirstPaintWithoutTicking) {
    make({.entry = MascotStageEntry::runIn}, true);
    EXPECT_FALSE(stage->ticking());
    EXPECT_EQ(tickers.made(), 0);
    EXPECT_GT(inkIn(frame()), 1000);
    // One paint was enough, though no time has passed for the stage.
    EXPECT_EQ(delivered, 1);
    stage->setInputs({.leaving = true, .entry = MascotStageEntry::runIn});
    frame();
    EXPECT_EQ(exitDone, 1);
    EXPECT_EQ(tickers.made(), 0);
}

TEST_F(MascotStageTest, AHiddenStageDrawsNothing) {
    make({.entry = MascotStageEntry::hidden});
    EXPECT_EQ(inkIn(frame()), 0);
    // With nobody to draw, no frames are asked for.
    EXPECT_FALSE(stage->ticking());
}

TEST_F(MascotStageTest, AnUnboundedStageIsFourHundredWideAndNineteenTenthsTheTargetTall) {
    make({});
    // 285 is 1.9 times a target of 150.
    EXPECT_EQ(stage->sizeHint(), QSize(400, 285));
    // 300 / 400: the width given against the unbounded one. The height of 400 is more than the 285
    // needed and does not limit it.
    EXPECT_EQ(MascotStage::scaleIn({300, 400}, 150), 0.75);
}

}  // namespace
}  // namespace zivo::buddy_stage
