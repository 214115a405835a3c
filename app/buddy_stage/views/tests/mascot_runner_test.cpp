#include "app/buddy_stage/views/mascot_runner.h"
#include "testing/paint/ink.h"
#include "testing/qt/test_fonts.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace zivo::buddy_stage {
namespace {

using zivo::testing::inkIn;

using std::chrono::milliseconds;

// A runner 800 points wide in a window 200 high: the strip is its bottom 144.
class MascotRunnerTest : public ::testing::Test {
protected:
    void make(bool still = false) {
        testing::registerDejaVuSans();
        runner = std::make_unique<MascotRunner>(
            MascotRunner::Services{
                .tickers = tickers, .buddy = buddy, .forceReduceMotion = still, .random = [] { return 0.5; }},
            MascotRunnerLook{}, MascotRunnerInputs{},
            MascotRunnerCallbacks{.onTapped = [this](int n) { taps.push_back(n); },
                                  .onDragEnd = [this](QPointF, QPointF v) { velocities.push_back(v); },
                                  .onRect = [this](const QRectF& r) { rects.push_back(r); },
                                  .onLog = [this](const QString& line) { log.push_back(line.toStdString()); }},
            QStringLiteral("Zivo buddy"));
        runner->resize(800, 200);
    }
    QImage frame(milliseconds step = milliseconds(100)) {
        if (auto* ticker = tickers.last()) ticker->frame(step);
        QImage image(runner->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        runner->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return image;
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons, ulong ms) {
        QMouseEvent event(type, at, runner->mapToGlobal(at), button, buttons, Qt::NoModifier);
        event.setTimestamp(ms);
        QCoreApplication::sendEvent(runner.get(), &event);
    }
    QPointF body() const { return runner->model().globalCharacterRect().center(); }

    testing::ManualFrameTickerProvider tickers;
    ActiveBuddy buddy;
    std::unique_ptr<MascotRunner> runner;
    std::vector<int> taps;
    std::vector<QPointF> velocities;
    std::vector<QRectF> rects;
    std::vector<std::string> log;
};

TEST_F(MascotRunnerTest, DrawsHimOnTheStripAndReportsItsSurfaceAndRectangle) {
    make();
    EXPECT_TRUE(runner->ticking());
    frame();
    const QImage image = frame();
    EXPECT_GT(inkIn(image), 1000);
    EXPECT_EQ(inkIn(image.copy(0, 0, 800, 56)), 0) << "nothing above the strip";
    EXPECT_EQ(buddy.surfaces().at(runner.get()), BuddySurface::strip);
    ASSERT_FALSE(rects.empty());
    EXPECT_GE(rects.back().top(), 56 + 48);
    EXPECT_EQ(runner->accessibleName(), QStringLiteral("Zivo buddy"));
    buddy.toStage();
    EXPECT_EQ(inkIn(frame()), 0) << "hidden while he is away";
    EXPECT_EQ(rects.back(), QRectF());
    runner.reset();
    EXPECT_TRUE(buddy.surfaces().empty());
}

TEST_F(MascotRunnerTest, MouseClicksOnHisBodyAreTapsAndElsewhereGoThrough) {
    make();
    frame();
    frame();
    mouse(QEvent::MouseButtonPress, QPointF(20, 150), Qt::LeftButton, Qt::LeftButton, 10);
    mouse(QEvent::MouseButtonRelease, QPointF(20, 150), Qt::LeftButton, Qt::NoButton, 20);
    EXPECT_TRUE(taps.empty());
    mouse(QEvent::MouseButtonPress, body(), Qt::RightButton, Qt::RightButton, 30);
    mouse(QEvent::MouseButtonRelease, body(), Qt::RightButton, Qt::NoButton, 40);
    EXPECT_TRUE(taps.empty());
    mouse(QEvent::MouseButtonPress, body(), Qt::LeftButton, Qt::LeftButton, 50);
    mouse(QEvent::MouseButtonRelease, body(), Qt::LeftButton, Qt::NoButton, 60);
    EXPECT_EQ(taps, std::vector<int>{1});
}

TEST_F(MascotRunnerTest, AThrowReportsTheSpeedOfItsLastHundredMilliseconds) {
    make();
    frame();
    frame();
    const QPointF start = body();
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, 1000);
    for (int i = 1; i <= 10; ++i)
        mouse(QEvent::MouseMove, start + QPointF(3.0 * i, -1.0 * i), Qt::NoButton, Qt::LeftButton, 1000 + 10 * i);
    EXPECT_TRUE(runner->model().lifted());
    EXPECT_GT(inkIn(frame()), 1000) << "drawn hanging from the pointer";
    mouse(QEvent::MouseButtonRelease, start + QPointF(30, -10), Qt::LeftButton, Qt::NoButton, 1100);
    ASSERT_EQ(velocities.size(), 1u);
    EXPECT_NEAR(velocities[0].x(), 300, 1e-6);
    EXPECT_NEAR(velocities[0].y(), -100, 1e-6);
    EXPECT_FALSE(runner->model().lifted()) << "put down in the strip";
}

// Qt loses the press, so no release comes: the carry ends without a throw.
TEST_F(MascotRunnerTest, APressQtLosesEndsAsACancelAtRest) {
    for (const QEvent::Type lost : {QEvent::Hide, QEvent::WindowDeactivate, QEvent::TouchCancel}) {
        SCOPED_TRACE(int(lost));
        make();
        velocities.clear();
        frame();
        frame();
        const QPointF start = body();
        mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, 1000);
        for (int i = 1; i <= 10; ++i)
            mouse(QEvent::MouseMove, start + QPointF(6.0 * i, -2.0 * i), Qt::NoButton, Qt::LeftButton, 1000 + 10 * i);
        ASSERT_TRUE(runner->model().carrying());
        QEvent event(lost);
        QCoreApplication::sendEvent(runner.get(), &event);
        ASSERT_EQ(velocities.size(), 1u);
        EXPECT_EQ(velocities[0], QPointF(0, 0));
        EXPECT_FALSE(runner->model().carrying());
        EXPECT_FALSE(runner->model().lifted()) << "put down in the strip";
        mouse(QEvent::MouseButtonRelease, start + QPointF(60, -20), Qt::LeftButton, Qt::NoButton, 1120);
        EXPECT_TRUE(taps.empty()) << "the late release is no click";
        EXPECT_EQ(velocities.size(), 1u);
    }
}

TEST_F(MascotRunnerTest, ALostPressWithoutMovingIsNoTap) {
    make();
    frame();
    frame();
    mouse(QEvent::MouseButtonPress, body(), Qt::LeftButton, Qt::LeftButton, 10);
    QEvent hidden(QEvent::Hide);
    QCoreApplication::sendEvent(runner.get(), &hidden);
    mouse(QEvent::MouseButtonRelease, body(), Qt::LeftButton, Qt::NoButton, 20);
    EXPECT_TRUE(taps.empty());
    EXPECT_FALSE(runner->model().pressActive());
}

TEST_F(MascotRunnerTest, AssistiveToolsSeeOneButtonWhosePressIsATap) {
    make();
    frame();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(runner.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Zivo buddy");
    EXPECT_EQ(accessible->childCount(), 0);
    EXPECT_TRUE(accessible->rect().contains(runner->mapToGlobal(body().toPoint()))) << "his place, not the strip's";
    EXPECT_LT(accessible->rect().width(), 200);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(taps, std::vector<int>{1}) << "as a click on him";
}

// With reduced motion the ticker stands still, so only the place change
// itself can bring him home; it does so once the notification is over.
TEST_F(MascotRunnerTest, UnderReducedMotionAReturnArrivesOnTheNextTurnOfTheEventLoop) {
    make(true);
    EXPECT_FALSE(runner->ticking());
    frame();
    EXPECT_GT(inkIn(frame()), 1000) << "standing still";
    buddy.toStage();
    buddy.returnToStrip(true);
    EXPECT_EQ(buddy.place(), BuddyPlace::returning);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(buddy.place(), BuddyPlace::strip);
    EXPECT_DOUBLE_EQ(*buddy.stripX(), runner->model().motion().home());
}

}  // namespace
}  // namespace zivo::buddy_stage
