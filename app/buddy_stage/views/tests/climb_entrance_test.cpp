/*
 * Plays a ClimbEntrance over a ClimbPlan with hand-fed frames and checks its signals, its drawing
 * and its repaints. The fixture builds the plan first and hands it to the view, then steps the
 * view's ticker, so time moves only when a test says so. Signals are noted by name in one list,
 * which shows their order as well as their number. Images rendered on a transparent ground tell
 * what was drawn, while an event filter tells which regions Qt was asked to repaint.
 */
#include "app/buddy_stage/views/climb_entrance.h"
#include "testing/paint/ink.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include <chrono>

namespace zivo::buddy_stage {
namespace {

using zivo::testing::inkIn;

using std::chrono::microseconds;

// A power of two as a fraction of a second is exact in a double, so adding up frames brings no
// rounding into the comparisons of the clock.
constexpr auto kEntranceFrame = microseconds(15625);  // 1/64 s
const QSize kEntranceOverlay(1600, 1000);

// Whether any pixel outside `area` is drawn.
bool entranceInkOutside(const QImage& image, const QRect& area) {
    // The rows are read as QRgb, so the image must have 32-bit ARGB pixels, as render() makes
    // them. Premultiplied colour leaves the alpha where qAlpha() looks for it.
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 0 && !area.contains(x, y)) return true;
    }
    return false;
}

// Records the region of every paint the view gets.
class PaintRegions : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(event)->region());
        // False lets the event go on to the view, which still paints as usual.
        return false;
    }
    std::vector<QRegion> regions;
};

class ClimbEntranceTest : public ::testing::Test {
protected:
    // May be called again within a test: the new plan and view replace the old ones, but the
    // events stay and must be cleared by the caller. The ground is put at the height of the start
    // point.
    void make(bool quick, QPointF start, bool active = true,
              buddy::MascotCharacter character = buddy::MascotCharacter::girl) {
        plan = std::make_shared<ClimbPlan>(ClimbPlan::Inputs{.quick = quick,
                                                             .overlaySize = QSizeF(kEntranceOverlay),
                                                             .start = start,
                                                             .scene = QRectF(1000, 300, 280, 380),
                                                             .ground = start.y()});
        view = std::make_unique<ClimbEntrance>(ClimbEntrance::Services{.tickers = tickers, .buddy = &buddy}, plan,
                                               character, buddy::Outfit{}, active);
        view->resize(kEntranceOverlay);
        QObject::connect(view.get(), &ClimbEntrance::landed, [this] { events.push_back("landed"); });
        QObject::connect(view.get(), &ClimbEntrance::done, [this] { events.push_back("done"); });
    }
    void frames(int n) {
        // The ticker is used unchecked, so make() has to come first.
        for (int i = 0; i < n; ++i) tickers.last()->frame(kEntranceFrame);
    }
    QImage render() {
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Without DrawWindowBackground among the flags the widget's background stays out of the
        // image, so a pixel with alpha was painted by the view itself.
        view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // The entrance is listed under its plan, not under the widget.
    bool shown() const { return buddy.surfaces().contains(plan.get()); }

    testing::ManualFrameTickerProvider tickers;
    // Declared before the view and so destroyed after it, because the view takes its entry out of
    // surfaces() when it goes.
    ActiveBuddy buddy;
    std::shared_ptr<ClimbPlan> plan;
    std::unique_ptr<ClimbEntrance> view;
    std::vector<std::string> events;
};

TEST_F(ClimbEntranceTest, PlaysTheQuickPlanToTheEndOnce) {
    make(true, {800, 950});
    EXPECT_TRUE(view->ticking());
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(buddy.surfaces().at(plan.get()), BuddySurface::overlay);
    frames(1);  // the first frame after a start passes nothing
    EXPECT_EQ(view->clock(), 0);
    double landedAt = -1;
    // The ten-second limit ends the loop if the view does not stop by itself.
    while (view->ticking() && view->clock() < 10) {
        frames(1);
        // One event means landed without done. The two lie 0.15 s apart, about ten frames, so a
        // frame falls between them; if both came at once, landedAt would stay -1 and fail below.
        if (events.size() == 1 && landedAt < 0) landedAt = view->clock();
    }
    ASSERT_EQ(events, (std::vector<std::string>{"landed", "done"}));
    // Landed when the landing's 0.35 s were over; done 0.15 s later.
    EXPECT_GE(landedAt, *plan->landEnd());
    // The clock moves in steps of 1/64 s, so the first frame at or past the end of the landing is
    // less than one step late.
    EXPECT_LT(landedAt, *plan->landEnd() + 1.0 / 64);
    EXPECT_GE(view->clock(), *plan->fallStart() + plan->fallTime() + 0.5);
    EXPECT_FALSE(view->ticking());
    EXPECT_TRUE(view->hasLanded());
    EXPECT_TRUE(view->isFinished());
    // Once landed the pop-up's own stage shows him; the overlay draws him no more.
    render();
    EXPECT_FALSE(shown());
    // Further frames after the end must not send either signal again.
    frames(10);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ClimbEntranceTest, DrawsHimOnlyWhileActive) {
    make(false, {1200, 950}, false);
    EXPECT_FALSE(shown());
    frames(40);
    EXPECT_EQ(inkIn(render()), 0);
    EXPECT_FALSE(shown());
    view->setActive(true);
    // Asked before the next render, so becoming active lists him without waiting for a paint.
    EXPECT_TRUE(shown());
    EXPECT_GT(inkIn(render()), 500);
    view.reset();
    EXPECT_TRUE(buddy.surfaces().empty());
}

// The overlay is a whole display: every frame repaints only where he was and is.
TEST_F(ClimbEntranceTest, RepaintsOnlyWhereHeWasAndIs) {
    make(true, {300, 950});
    PaintRegions paints;
    view->installEventFilter(&paints);
    view->show();
    // Lets the first paint of the shown view pass, so that the loop sees only the repaints caused
    // by frames.
    QCoreApplication::processEvents();
    frames(2);
    while (view->ticking()) {
        // Taken before the frame moves him. It is cut to the view because paint regions do not
        // reach beyond the widget.
        const QRect before = view->paintedArea().toAlignedRect() & view->rect();
        paints.regions.clear();
        frames(1);
        QCoreApplication::processEvents();
        // Exactly one: the old and the new place must arrive merged in a single paint.
        ASSERT_EQ(paints.regions.size(), 1u);
        const QRegion& region = paints.regions.front();
        // Subtracting the region leaves nothing only if the repaint covered the whole old place.
        EXPECT_TRUE((QRegion(before) - region).isEmpty()) << view->clock();
        EXPECT_TRUE((QRegion(view->paintedArea().toAlignedRect() & view->rect()) - region).isEmpty()) << view->clock();
        // The limit is 400,000 square pixels, a quarter of the overlay; a box of 800 by 500 would
        // already fail.
        EXPECT_LT(region.boundingRect().width() * region.boundingRect().height(), 1600 * 1000 / 4) << view->clock();
    }
}

// What the repaint relies on: nothing is drawn beyond the painted area, in
// any phase, for either buddy.
TEST_F(ClimbEntranceTest, DrawsNothingBeyondThePaintedArea) {
    for (const auto character : {buddy::MascotCharacter::girl, buddy::MascotCharacter::boy}) {
        events.clear();
        make(false, {1200, 950}, true, character);
        frames(1);
        int n = 0;
        // Seven frames a round sample the picture about every 0.11 s; 2000 rounds, some 219 s,
        // bound the loop.
        while (view->ticking() && n++ < 2000) {
            frames(7);
            // Letting go more than a second after the climb gives the hang about nine samples of
            // its own.
            if (plan->phase() == ClimbPhase::hang && !plan->released() && plan->clock() > plan->climbEnd() + 1)
                plan->release();
            const QImage image = render();
            // toAlignedRect() rounds outwards, so a pixel he covers in part at a fractional edge
            // still counts as inside.
            EXPECT_FALSE(entranceInkOutside(image, view->paintedArea().toAlignedRect()))
                << climbPhaseName(plan->phase()).toStdString() << " at " << view->clock();
        }
        // Both signals prove that the run reached its end and was not cut off by the limit.
        EXPECT_EQ(events.size(), 2u);
    }
}

}  // namespace
}  // namespace zivo::buddy_stage
