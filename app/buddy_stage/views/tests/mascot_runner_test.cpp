/*
 * Tests the MascotRunner on its strip: drawing, taps, throws, lost presses, assistive access, the
 * return home, repaints and the pace of frames. The fixture collects what the callbacks report in
 * lists, and a fixed random source makes the runs repeatable. frame() steps the ticker, paints and
 * then delivers queued calls; mouse() sends events with time stamps of the test's choosing. Tests
 * about painting events step the ticker directly and let Qt paint the shown widget. Most first run
 * two frames, since the first one only starts the clock.
 */
#include "app/buddy_stage/views/mascot_runner.h"
#include "testing/paint/ink.h"
#include "testing/qt/test_fonts.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zivo::buddy_stage {
namespace {

using zivo::testing::inkIn;

using std::chrono::milliseconds;

// Whether any pixel outside `area` is drawn.
bool runnerInkOutside(const QImage& image, const QRect& area) {
    // Needs an image of 32-bit ARGB pixels, which frame() returns; it stops at the first stray
    // pixel.
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 0 && !area.contains(x, y)) return true;
    }
    return false;
}

// Records the region of every paint the view gets.
class RunnerPaintRegions : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(event)->region());
        // The event is passed on, so recording does not keep him from being painted.
        return false;
    }
    std::vector<QRegion> regions;
};

// A runner 800 points wide in a window 200 high: the strip is its bottom 144.
class MascotRunnerTest : public ::testing::Test {
protected:
    // Replaces the runner of an earlier call. The lists below are not cleared, so a test that
    // calls this in a loop clears the ones it counts.
    void make(
        bool still = false, MascotRunnerLook look = {}, MascotRunnerInputs inputs = {},
        RandomSource random = [] { return 0.5; }) {
        testing::registerDejaVuSans();
        runner = std::make_unique<MascotRunner>(
            MascotRunner::Services{
                .tickers = tickers, .buddy = buddy, .forceReduceMotion = still, .random = std::move(random)},
            look, inputs,
            MascotRunnerCallbacks{.onTapped = [this](int n) { taps.push_back(n); },
                                  .onDragEnd = [this](QPointF, QPointF v) { velocities.push_back(v); },
                                  .onRect = [this](const QRectF& r) { rects.push_back(r); },
                                  .onLog = [this](const QString& line) { log.push_back(line.toStdString()); }},
            QStringLiteral("Zivo buddy"));
        runner->resize(800, 200);
    }
    // The image shows the state before the queued calls ran: they are delivered after the paint.
    // With reduced motion there is no ticker to step, and the frame is just a paint.
    QImage frame(milliseconds step = milliseconds(100)) {
        if (auto* ticker = tickers.last()) ticker->frame(step);
        QImage image(runner->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        runner->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return image;
    }
    // For a move the button is NoButton while buttons holds the one kept down; for a release it is
    // the other way round. The event is handled before this returns.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons, ulong ms) {
        QMouseEvent event(type, at, runner->mapToGlobal(at), button, buttons, Qt::NoModifier);
        // The speed of a throw is worked out from these stamps, so the tests do not depend on how
        // fast they run.
        event.setTimestamp(ms);
        QCoreApplication::sendEvent(runner.get(), &event);
    }
    // Asked anew at each call, as he moves between frames. A drag keeps the first answer and
    // measures its steps from there.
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
    // 200 - 144 = 56, the first row of the strip.
    EXPECT_EQ(inkIn(image.copy(0, 0, 800, 56)), 0) << "nothing above the strip";
    EXPECT_EQ(buddy.surfaces().at(runner.get()), BuddySurface::strip);
    ASSERT_FALSE(rects.empty());
    // In the window's coordinates: at least 48 points below the top of the strip, so 104 or more.
    EXPECT_GE(rects.back().top(), 56 + 48);
    EXPECT_EQ(runner->accessibleName(), QStringLiteral("Zivo buddy"));
    buddy.toStage();
    EXPECT_EQ(inkIn(frame()), 0) << "hidden while he is away";
    // An empty rectangle is how the callback says that he is not there.
    EXPECT_EQ(rects.back(), QRectF());
    runner.reset();
    EXPECT_TRUE(buddy.surfaces().empty());
}

TEST_F(MascotRunnerTest, MouseClicksOnHisBodyAreTapsAndElsewhereGoThrough) {
    make();
    frame();
    frame();
    // The point lies within the strip, which begins at 56, so it is his body that is missed and
    // not the strip.
    mouse(QEvent::MouseButtonPress, QPointF(20, 150), Qt::LeftButton, Qt::LeftButton, 10);
    mouse(QEvent::MouseButtonRelease, QPointF(20, 150), Qt::LeftButton, Qt::NoButton, 20);
    EXPECT_TRUE(taps.empty());
    // On his body, but with the other button, which is no tap either.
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
    // Ten steps of (3, -1), 10 ms apart, make (30, -10) in 0.1 s, hence the expected 300 and -100
    // points a second.
    for (int i = 1; i <= 10; ++i)
        mouse(QEvent::MouseMove, start + QPointF(3.0 * i, -1.0 * i), Qt::NoButton, Qt::LeftButton, 1000 + 10 * i);
    EXPECT_TRUE(runner->model().lifted());
    EXPECT_GT(inkIn(frame()), 1000) << "drawn hanging from the pointer";
    mouse(QEvent::MouseButtonRelease, start + QPointF(30, -10), Qt::LeftButton, Qt::NoButton, 1100);
    ASSERT_EQ(velocities.size(), 1u);
    EXPECT_NEAR(velocities[0].x(), 300, 1e-6);
    EXPECT_NEAR(velocities[0].y(), -100, 1e-6);
    // The release is 10 points above the start, still in the strip, so he is set down there.
    EXPECT_FALSE(runner->model().lifted()) << "put down in the strip";
}

// Qt loses the press, so no release comes: the carry ends without a throw.
TEST_F(MascotRunnerTest, APressQtLosesEndsAsACancelAtRest) {
    // Three ways a press can end without a release; they must all give the same result.
    for (const QEvent::Type lost : {QEvent::Hide, QEvent::WindowDeactivate, QEvent::TouchCancel}) {
        SCOPED_TRACE(int(lost));
        make();
        // make() keeps the speeds of the round before, and the count below expects exactly one.
        velocities.clear();
        frame();
        frame();
        const QPointF start = body();
        mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, 1000);
        // The pointer moves at 600 and -200 points a second, so the zero speed below shows that
        // the movement is dropped and not that there was none.
        for (int i = 1; i <= 10; ++i)
            mouse(QEvent::MouseMove, start + QPointF(6.0 * i, -2.0 * i), Qt::NoButton, Qt::LeftButton, 1000 + 10 * i);
        ASSERT_TRUE(runner->model().carrying());
        QEvent event(lost);
        QCoreApplication::sendEvent(runner.get(), &event);
        ASSERT_EQ(velocities.size(), 1u);
        EXPECT_EQ(velocities[0], QPointF(0, 0));
        EXPECT_FALSE(runner->model().carrying());
        EXPECT_FALSE(runner->model().lifted()) << "put down in the strip";
        // The press is already over, so this release must neither tap nor report a second drag
        // end.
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
    // Same place and no movement: had the press not been cancelled by the hide, this would be a
    // click.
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
    // He is a leaf to assistive tools: one element with nothing inside.
    EXPECT_EQ(accessible->childCount(), 0);
    // Accessible rectangles are in screen coordinates, so the body is mapped before the
    // comparison.
    EXPECT_TRUE(accessible->rect().contains(runner->mapToGlobal(body().toPoint()))) << "his place, not the strip's";
    EXPECT_LT(accessible->rect().width(), 200);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // The action goes through the same callback as a click, which is why the tap list is checked.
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
    // Still returning here, as the arrival is queued; the next line delivers it.
    EXPECT_EQ(buddy.place(), BuddyPlace::returning);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(buddy.place(), BuddyPlace::strip);
    // He is put at the home place of the motion model at once, without running there.
    EXPECT_DOUBLE_EQ(*buddy.stripX(), runner->model().motion().home());
}

// What the repaints rely on: whatever he does, wears or feels, nothing is
// drawn beyond the painted area.
TEST_F(MascotRunnerTest, DrawsNothingBeyondThePaintedArea) {
    using buddy::MascotAccessory, buddy::MascotHat, buddy::MascotTop;
    // The order within the braces is hat, top, accessory.
    const buddy::Outfit outfits[] = {{MascotHat::witch, MascotTop::superhero, MascotAccessory::balloon},
                                     {MascotHat::santa, MascotTop::raincoat, MascotAccessory::umbrella}};
    for (const auto character : {buddy::MascotCharacter::girl, buddy::MascotCharacter::boy}) {
        for (const buddy::Outfit& outfit : outfits) {
            SCOPED_TRACE(outfit.toString().toStdString());
            // Trips and acts every second or two, picked from an even spread.
            double draw = 0;
            // The draws run 0.377, 0.754, 0.131, 0.508 and so on: spread over the range, yet the
            // same each time. As draw starts at 0 for every outfit, all rounds get the same
            // sequence.
            make(false, {.character = character, .outfit = outfit}, {.motion = {.mischiefSeconds = 1}},
                 [&draw] { return draw = std::fmod(draw + 0.377, 1.0); });
            const auto check = [&](const std::string& what) {
                const QImage image = frame(milliseconds(50));
                // The area is read after the frame, so it belongs to the picture just painted.
                // Rounding it outwards keeps half-covered edge pixels inside.
                EXPECT_FALSE(runnerInkOutside(image, runner->paintedArea().toAlignedRect()))
                    << what << " in " << buddy::mascotStateName(runner->model().actor().state()).toStdString();
            };
            // 300 frames of 50 ms are 15 s, time for several trips and acts.
            for (int i = 0; i < 300; ++i) check("wandering");
            for (const auto emotion : buddy::kAllMascotEmotions) {
                runner->model().feel(emotion, 1);
                // Each feeling is watched for 0.3 s before the next one replaces it.
                for (int i = 0; i < 6; ++i) check(buddy::mascotEmotionName(emotion).toStdString());
            }
            const QPointF start = body();
            mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, 1000);
            // A step 50 points long, enough to lift him off the strip.
            mouse(QEvent::MouseMove, start + QPointF(40, -30), Qt::NoButton, Qt::LeftButton, 1010);
            ASSERT_TRUE(runner->model().lifted());
            for (int i = 0; i < 10; ++i) check("lifted");
            // Ends the press before the next round replaces the runner.
            mouse(QEvent::MouseButtonRelease, start + QPointF(40, -30), Qt::LeftButton, Qt::NoButton, 1600);
        }
    }
}

// A strip is as wide as the screen: every frame repaints only where he was
// and is.
TEST_F(MascotRunnerTest, RepaintsOnlyWhereHeWasAndIs) {
    make(false, {}, {.motion = {.mischiefSeconds = 1}});
    // Twice the usual width, so that a repaint of the whole strip would stand out clearly against
    // the limit of 400.
    runner->resize(1600, 200);
    RunnerPaintRegions paints;
    runner->installEventFilter(&paints);
    // Qt sends no paints of its own to a hidden widget.
    runner->show();
    tickers.last()->frame(milliseconds(50));  // the start, which steps nothing
    QCoreApplication::processEvents();
    for (int i = 0; i < 200; ++i) {
        const QRect before = runner->paintedArea().toAlignedRect() & runner->rect();
        paints.regions.clear();
        // Not frame(), whose render() would send a paint event of its own past the filter.
        tickers.last()->frame(milliseconds(50));
        QCoreApplication::processEvents();
        ASSERT_EQ(paints.regions.size(), 1u);
        const QRegion& region = paints.regions.front();
        // Nothing left over means the old place was wiped; the next line asks the same of the new
        // one.
        EXPECT_TRUE((QRegion(before) - region).isEmpty()) << i;
        EXPECT_TRUE((QRegion(runner->paintedArea().toAlignedRect() & runner->rect()) - region).isEmpty()) << i;
        EXPECT_LT(region.boundingRect().width(), 400) << i;
    }
}

// Standing still he is given a frame every 66 or 200 ms, enough for his
// breath and a blink; a tap brings every frame back at once.
TEST_F(MascotRunnerTest, StandingHeAsksForFewerFrames) {
    // With 600 s between acts none is due in the few seconds watched here.
    make(false, {}, {.motion = {.mischiefSeconds = 600}});
    frame();
    EXPECT_EQ(tickers.last()->interval(), MascotRunnerModel::kMovingFrame) << "the happy start";
    // 4.5 s, long enough for the happy start to be over.
    for (int i = 0; i < 45; ++i) frame();
    // At least, because the longer of the two pauses is right as well.
    EXPECT_GE(tickers.last()->interval(), MascotRunnerModel::kStandingFrame);
    EXPECT_EQ(runner->frameInterval(), tickers.last()->interval());
    runner->accessibilityPress();
    // No frame is given after the press, so the interval must change within it.
    EXPECT_EQ(tickers.last()->interval(), MascotRunnerModel::kMovingFrame);
}

}  // namespace
}  // namespace zivo::buddy_stage
