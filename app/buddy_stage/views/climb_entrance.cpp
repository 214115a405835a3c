/*
 * Each tick advances the shared plan, copies its clock and moves the repaint region; painting
 * draws from that copy, so drawing, painted area and visibility report all refer to one instant.
 * The active flag hides the buddy without halting the plan or its dust.
 */
#include "app/buddy_stage/views/climb_entrance.h"

#include "app/buddy_stage/views/climb_painter.h"

#include <QPainter>

#include <algorithm>

namespace zivo::buddy_stage {

namespace {
// The entrance ends this long after the fall, when the dust has settled
// (0.15 s after the landing).
constexpr double kEntranceSettled = 0.5;
}  // namespace

ClimbEntrance::ClimbEntrance(const Services& services, std::shared_ptr<ClimbPlan> plan,
                             buddy::MascotCharacter character, buddy::Outfit outfit, bool active, QWidget* parent)
    : QWidget(parent),
      buddy_(services.buddy),
      plan_(std::move(plan)),
      character_(character),
      outfit_(outfit),
      active_(active),
      clock_(plan_->clock()),
      ticking_(services.tickers, [this](double dt) { onFrame(dt); }),
      repaint_(*this) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    report(ClimbPainter::showsBuddy(*plan_, clock_, active_));
    ticking_.setAnimating(true);
}

ClimbEntrance::~ClimbEntrance() {
    report(false);
}

void ClimbEntrance::report(bool visible) {
    if (buddy_) buddy_->report(plan_.get(), BuddySurface::overlay, visible);
}

void ClimbEntrance::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    report(ClimbPainter::showsBuddy(*plan_, clock_, active_));
    // Asks for the repaint here because the ticker may already have stopped, and then no frame
    // would bring one.
    repaint_.moveTo(paintedArea());
}

QRectF ClimbEntrance::paintedArea() const {
    return ClimbPainter::paintedArea(*plan_, clock_, active_);
}

void ClimbEntrance::onFrame(double dt) {
    const auto entered = plan_->advance(dt);
    clock_ = plan_->clock();
    // One long step can enter several phases, so the whole list is searched for done.
    if (!landed_ && std::find(entered.begin(), entered.end(), ClimbPhase::done) != entered.end()) {
        landed_ = true;
        Q_EMIT landed();
    }
    repaint_.moveTo(paintedArea());
    // The landing's end is tested before the fall start is dereferenced. A fall that starts at 4.0
    // and takes 0.4 finishes the entrance once the clock reaches 4.9.
    if (!finished_ && plan_->landEnd() && clock_ >= *plan_->fallStart() + plan_->fallTime() + kEntranceSettled) {
        finished_ = true;
        ticking_.setAnimating(false);
        Q_EMIT done();
    }
}

void ClimbEntrance::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::Antialiasing);
    report(ClimbPainter::showsBuddy(*plan_, clock_, active_));
    ClimbPainter::paint(canvas, *plan_, clock_, active_, character_, outfit_);
}

}  // namespace zivo::buddy_stage
