/*
 * Each tick steps the shared drag, advances the dust clock, emits the landing signals and moves
 * the repaint region; painting then draws that same state. The overlay's visibility is reported to
 * the active buddy under the drag's address from construction until destruction.
 */
#include "app/buddy_stage/views/buddy_drag_view.h"

#include "app/buddy_stage/views/drag_painter.h"

#include <QPainter>

namespace zivo::buddy_stage {

namespace {
// The ticker runs on until the dust has settled.
constexpr double kSettled = 0.6;
}  // namespace

BuddyDragView::BuddyDragView(const Services& services, std::shared_ptr<BuddyDrag> drag,
                             buddy::MascotCharacter character, buddy::Outfit outfit, QWidget* parent)
    : QWidget(parent),
      buddy_(services.buddy),
      drag_(std::move(drag)),
      character_(character),
      outfit_(outfit),
      ticking_(services.tickers, [this](double dt) { onFrame(dt); }),
      repaint_(*this) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    report(true);
    ticking_.setAnimating(true);
}

BuddyDragView::~BuddyDragView() {
    report(false);
}

void BuddyDragView::report(bool visible) {
    if (buddy_) buddy_->report(drag_.get(), BuddySurface::overlay, visible);
}

QRectF BuddyDragView::paintedArea() const {
    return DragPainter::paintedArea(*drag_, dustTime_);
}

void BuddyDragView::onFrame(double dt) {
    drag_->tick(dt);
    // Advancing before the landing check leaves the dust at exactly 0 on the landing frame.
    if (dustTime_ >= 0) dustTime_ += dt;
    // Comparing with >= relies on the order of the phases: a long frame that steps past land to
    // done still emits landed first, then done.
    if (!landed_ && drag_->phase() >= DragPhase::land) {
        landed_ = true;
        dustTime_ = 0;
        Q_EMIT landed();
    }
    if (!done_ && drag_->phase() == DragPhase::done) {
        done_ = true;
        Q_EMIT done();
    }
    // Both conditions must hold, as the dust may outlast the landing or the other way round.
    if (done_ && dustTime_ > kSettled) ticking_.setAnimating(false);
    ++frames_;
    repaint_.moveTo(paintedArea());
}

void BuddyDragView::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::Antialiasing);
    report(true);
    DragPainter::paint(canvas, *drag_, dustTime_, character_, outfit_);
}

}  // namespace zivo::buddy_stage
