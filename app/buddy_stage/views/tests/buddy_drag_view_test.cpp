/*
 * Drives a BuddyDragView by hand, frame by frame, through carrying, release and landing. The
 * fixture joins a drag, a view and a manual ticker and records the view's signals in order. One
 * test follows the signals, the dust's clock and the ticker's stop; the other renders the view and
 * compares its pixels with the area it reports as painted.
 */
#include "app/buddy_stage/views/buddy_drag_view.h"
#include "app/buddy_stage/views/dangle_hand.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>

namespace zivo::buddy_stage {
namespace {

using buddy::MascotCharacter;
using std::chrono::microseconds;

// 64 of these make exactly one second, so frame counts turn into times without rounding.
constexpr auto kFrame = microseconds(15625);  // 1/64 s
const QSize kOverlay(1440, 900);

// Reads each line as QRgb, so the image must have 32 bits per pixel, as render's has. A single
// pixel that is not fully transparent is enough.
bool inkOutside(const QImage& image, const QRect& area) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 0 && !area.contains(x, y)) return true;
    }
    return false;
}

class BuddyDragViewTest : public ::testing::Test {
protected:
    // May be called again within a test: the new view is built before the old one is destroyed.
    // Recorded events are not cleared.
    void make(MascotCharacter character = MascotCharacter::girl) {
        drag = std::make_shared<BuddyDrag>(BuddyDrag::fromStrip(QSizeF(kOverlay), QRectF(100, 756, 1240, 144), 300,
                                                                QPointF(310, 40), dangleHandFor(character)));
        view = std::make_unique<BuddyDragView>(BuddyDragView::Services{.tickers = tickers, .buddy = &buddy}, drag,
                                               character, buddy::Outfit{});
        view->resize(kOverlay);
        QObject::connect(view.get(), &BuddyDragView::landed, [this] { events.push_back("landed"); });
        QObject::connect(view.get(), &BuddyDragView::done, [this] { events.push_back("done"); });
        tickers.last()->frame(kFrame);  // the first frame after a start passes nothing
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tickers.last()->frame(kFrame);
    }
    QImage render() {
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground leaves untouched pixels transparent; a filled
        // background would count as ink everywhere.
        view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // The ticker provider and the buddy come before the view that uses them, so they are destroyed
    // after it.
    testing::ManualFrameTickerProvider tickers;
    ActiveBuddy buddy;
    std::shared_ptr<BuddyDrag> drag;
    std::unique_ptr<BuddyDragView> view;
    std::vector<std::string> events;
};

TEST_F(BuddyDragViewTest, LandsOnceIsDoneOnceAndStopsWhenTheDustHasSettled) {
    make();
    EXPECT_TRUE(view->ticking());
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(buddy.surfaces().at(drag.get()), BuddySurface::overlay);
    drag->move({700, 300});
    frames(64);
    // While he is carried the dust's clock reads -1; it starts from 0 at the landing. The 64
    // frames leave out the one make has already passed.
    EXPECT_EQ(view->dustTime(), -1);
    EXPECT_EQ(view->frames(), 64);
    drag->release({400, 0});
    while (!view->hasLanded()) frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"landed"});
    EXPECT_EQ(view->dustTime(), 0);
    EXPECT_EQ(drag->phase(), DragPhase::land);
    while (!view->isDone()) frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"landed", "done"}));
    // The landing lasts 0.6 s; the ticker stops once the dust is older than that.
    EXPECT_FALSE(view->ticking());
    EXPECT_GT(view->dustTime(), 0.6);
    // Further frames after the stop must not repeat either signal.
    frames(5);
    EXPECT_EQ(events.size(), 2u);
    view.reset();
    EXPECT_TRUE(buddy.surfaces().empty());
}

// The repaint covers only the painted area: nothing is drawn beyond it,
// swinging, falling or landing, for either buddy.
TEST_F(BuddyDragViewTest, DrawsNothingBeyondThePaintedArea) {
    for (const auto character : {MascotCharacter::girl, MascotCharacter::boy}) {
        make(character);
        // Every five rounds, 15 frames or about 0.23 s, the pointer jumps across the overlay,
        // which makes him swing widely. The release in round 30 leaves nine rounds, 27 frames or
        // about 0.42 s, in which to fall and land.
        for (int i = 0; i < 40; ++i) {
            drag->move({i % 10 < 5 ? 200.0 : 1200.0, 250});
            frames(3);
            if (i == 30) drag->release({-800, 0});
            // toAlignedRect rounds outwards, so a pixel that the area covers in part counts as
            // inside.
            EXPECT_FALSE(inkOutside(render(), view->paintedArea().toAlignedRect()))
                << dragPhaseName(drag->phase()).toStdString() << " angle " << drag->angle();
        }
        EXPECT_TRUE(view->hasLanded());
    }
}

}  // namespace
}  // namespace zivo::buddy_stage
