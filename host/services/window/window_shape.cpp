/*
 * Turns the app's outline into a hit path, a mask for the glass pane and the area used for
 * click-through. set(), move() and resized() all go through rebuild(), which makes the path,
 * applies or defers the mask and then decides again whether the mouse passes through. applyMask()
 * takes the mask and outlineArea_ from one region, so the two agree. Without attach() there is no
 * pane, and scheduleMask() does nothing.
 */
#include "host/services/window/window_shape.h"

#include "host/services/window/rules/click_through.h"

#include <QPainterPath>
#include <QPalette>

#include <cmath>

namespace zivo::host {

WindowShape::WindowShape(PartsWindow& window, const WindowPartServices& services)
    : window_(window), services_(services) {}

void WindowShape::attach(QWidget* view) {
    // No compositor blur is at hand: a translucent pane stands for the backdrop.
    glass_ = new QWidget(view);
    glass_->setObjectName(QStringLiteral("glass"));
    glass_->setAutoFillBackground(true);
    QPalette palette = glass_->palette();
    palette.setColor(QPalette::Window, QColor(246, 244, 250, 200));
    glass_->setPalette(palette);
    // The pane is only a backdrop, so the mouse goes past it to the view, and lower() keeps it
    // behind its siblings.
    glass_->setAttribute(Qt::WA_TransparentForMouseEvents);
    glass_->hide();
    glass_->lower();
}

// An empty list still counts as an outline, because points_ has a value from here on.
void WindowShape::set(std::vector<ScreenPoint> points, double inset) {
    points_ = std::move(points);
    inset_ = inset;
    rebuild();
}

void WindowShape::move(double dx, double dy) {
    if (!points_) {
        return;
    }
    for (auto& p : *points_) {
        p.x += dx;
        p.y += dy;
    }
    rebuild();
}

void WindowShape::rebuild() {
    // Made first, since the mask and the click-through decision below both read it.
    hitPath_ = points_ ? hit_path::make(*points_) : std::nullopt;
    scheduleMask();
    refreshMouseThrough();
}

void WindowShape::resized(int width, int height) {
    if (glass_ != nullptr) {
        // Sized before rebuild(), because scheduleMask() compares the pane's size with the one
        // last masked.
        glass_->setGeometry(0, 0, width, height);
        rebuild();
    }
}

void WindowShape::setIgnoresMouseEvents(bool ignore) {
    if (ignore == ignoresMouse_) {
        return;
    }
    ignoresMouse_ = ignore;
    writeMouseArea();
}

void WindowShape::writeMouseArea() {
    // While the mouse is ignored, a known outline narrows this to its own area; without one the
    // whole window ignores the mouse.
    if (ignoresMouse_ && !outlineArea_.empty()) {
        services_.system.windows->setMouseArea(window_.widget(), outlineArea_);
    } else {
        services_.system.windows->setIgnoresMouseEvents(window_.widget(), ignoresMouse_);
    }
}

void WindowShape::refreshMouseThrough() {
    if (!window_.widget().isVisible()) {
        return;
    }
    const ScreenPoint pointer = services_.system.pointer->position();
    const ScreenRect frame = window_.frameRect();
    click_through::Situation situation;
    situation.windowVisible = window_.widget().isVisible();
    situation.ignoresMouse = ignoresMouse_;
    situation.anyButtonPressed = services_.system.pointer->buttons() != Qt::NoButton;
    situation.hasOutline = points_.has_value();
    situation.path = &hitPath_;
    situation.inset = inset_;
    // The outline is in the window's points: a pointer at (500, 300) over a frame at (410, 160)
    // becomes (90, 140).
    situation.pointer = {pointer.x - frame.x, pointer.y - frame.y};
    if (const auto wanted = click_through::wanted(situation)) {
        setIgnoresMouseEvents(*wanted);
    }
}

void WindowShape::scheduleMask() {
    if (glass_ == nullptr) {
        return;
    }
    const auto decision = maskThrottle_.schedule(services_.uptime(), glass_->size() != maskSize_);
    switch (decision.kind) {
        case MaskThrottle::Decision::Kind::ApplyNow:
            applyMask();
            break;
        case MaskThrottle::Decision::Kind::Defer: {
            // Seconds become whole microseconds, rounded up so the wait is not shorter than asked:
            // 1.2 becomes 2.
            maskTimer_ = services_.timers->start(
                std::chrono::microseconds(static_cast<std::int64_t>(std::ceil(decision.delay * 1e6))),
                [this] { applyMask(); });
            break;
        }
        case MaskThrottle::Decision::Kind::Nothing:
            break;
    }
}

void WindowShape::applyMask() {
    maskTimer_.reset();
    maskThrottle_.applied(services_.uptime());
    maskSize_ = glass_->size();
    if (!hitPath_ || maskSize_.width() <= 0 || maskSize_.height() <= 0) {
        glass_->clearMask();
        glass_->hide();
        if (!outlineArea_.empty()) {
            outlineArea_.clear();
            // The area is empty now, so this write makes the whole window ignore the mouse.
            if (ignoresMouse_) {
                writeMouseArea();
            }
        }
        return;
    }
    QPainterPath path;
    // Where an outline crosses itself, winding fill keeps the overlap solid; odd-even fill would
    // leave a hole.
    path.setFillRule(Qt::WindingFill);
    QPolygonF polygon;
    for (const ScreenPoint& p : hitPath_->polygon) {
        polygon << QPointF(p.x, p.y);
    }
    path.addPolygon(polygon);
    path.closeSubpath();
    const QRegion outline(path.toFillPolygon().toPolygon(), Qt::WindingFill);
    glass_->setMask(outline);
    std::vector<QRect> area(outline.begin(), outline.end());
    if (area != outlineArea_) {
        outlineArea_ = std::move(area);
        // While the mouse is not ignored the area is only stored; setIgnoresMouseEvents(true)
        // writes it later.
        if (ignoresMouse_) {
            writeMouseArea();
        }
    }
    glass_->show();
    glass_->lower();
}

}  // namespace zivo::host
