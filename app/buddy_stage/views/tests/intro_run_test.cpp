/*
 * Drives an IntroRun through hand-fed frames and checks its accessible progress, its end and its
 * drawing. frame() steps the ticker if there is one, paints, then delivers queued calls, so the
 * count of finished signals is up to date when it returns.
 */
#include "app/buddy_stage/views/intro_run.h"
#include "testing/paint/ink.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QAccessible>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>

namespace zivo::buddy_stage {
namespace {

using zivo::testing::inkIn;

using std::chrono::milliseconds;

class IntroRunTest : public ::testing::Test {
protected:
    // Replaces the intro of an earlier call; the count of finished signals runs on.
    void make(double progress, int width, bool still = false) {
        intro = std::make_unique<IntroRun>(IntroRun::Services{.tickers = tickers, .forceReduceMotion = still}, progress,
                                           buddy::MascotCharacter::girl, buddy::Outfit{},
                                           QStringLiteral("Getting your buddy ready"));
        intro->resize(width, IntroRun::kHeight);
        QObject::connect(intro.get(), &IntroRun::finished, [this] { ++finished; });
    }
    QImage frame(milliseconds step = milliseconds(100)) {
        // A still intro makes no ticker, and last() is then null; the paint and the queued calls
        // must happen all the same.
        if (auto* ticker = tickers.last()) ticker->frame(step);
        QImage image(intro->width(), IntroRun::kHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        intro->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return image;
    }

    testing::ManualFrameTickerProvider tickers;
    std::unique_ptr<IntroRun> intro;
    int finished = 0;
};

TEST_F(IntroRunTest, ReadsAsAProgressBarNamedByItsCaption) {
    make(0.125, 400);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(intro.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::ProgressBar);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Getting your buddy ready"));
    // 0.125 is 12.5 percent, and the half is rounded up.
    EXPECT_EQ(node->text(QAccessible::Value), QStringLiteral("13%"));
    intro->setProgress(1);
    EXPECT_EQ(node->text(QAccessible::Value), QStringLiteral("100%"));
}

TEST_F(IntroRunTest, RunsToTheEndAndSaysSoOnce) {
    make(0, 400);
    EXPECT_TRUE(intro->ticking());
    intro->setProgress(1);
    int frames = 0;
    while (finished == 0 && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_EQ(finished, 1);
    // The bar fills (about 11 frames), 1.6 s of celebration, 0.76 s of exit.
    EXPECT_GT(frames, 35);
    // At 100 ms a frame the parts come to 11 + 16 + 7.6, about 35 frames; 36 to 44 are accepted.
    EXPECT_LT(frames, 45);
    EXPECT_FALSE(intro->ticking());
    // A frame after the end must not report it a second time.
    frame();
    EXPECT_EQ(finished, 1);
}

TEST_F(IntroRunTest, AStillIntroFollowsTheProgressAndEndsWhenFull) {
    make(0.5, 400, true);
    EXPECT_EQ(tickers.made(), 0);
    EXPECT_GT(inkIn(frame()), 1000);
    intro->setProgress(1);
    // Read before the next frame: without motion the bar jumps to the new progress instead of
    // filling.
    EXPECT_EQ(intro->model().shown(), 1);
    frame();
    EXPECT_EQ(finished, 1);
}

TEST_F(IntroRunTest, AViewThirtyTwoPointsWideDrawsNothing) {
    make(0.5, 32);
    EXPECT_EQ(inkIn(frame()), 0);
    // One point more is enough for ink, which pins the limit from both sides.
    make(0.5, 33);
    EXPECT_GT(inkIn(frame()), 0);
}

}  // namespace
}  // namespace zivo::buddy_stage
