/*
 * Paints the intro in layers from the model's drawn progress: track, fill, dot, then the buddy.
 * One x, the tip, places the last three, so they move together; only the buddy adds the model's
 * exit offset.
 */
#include "app/buddy_stage/views/intro_run_painter.h"

#include "app/buddy/sprite/renderer_for_character.h"
#include "app/ui/workspace_colours.h"

#include <QBrush>
#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>

namespace zivo::buddy_stage {

using buddy::MascotState;

namespace {

constexpr double kInset = 16;
constexpr double kBarBottomGap = 6;
constexpr double kBarHeight = 10;
constexpr double kRadius = 5;
constexpr double kDotRadius = 2.2;
// The character layout's 160 x 200 at 0.465 points a unit.
constexpr double kBuddyWidth = 74.4;
constexpr double kBuddyHeight = 93;

// The fill gradient, shared by every intro and made again only for a new
// track length.
const QBrush& fillFor(double length) {
    static double madeFor = -1;
    static QBrush brush;
    // The gradient spans the whole track, not the fill: at half progress only its first half
    // shows.
    if (length != madeFor) {
        QLinearGradient gradient(kInset, 0, kInset + length, 0);
        gradient.setColorAt(0, QColor::fromRgba(ui::colour::kBrandStart));
        gradient.setColorAt(0.5, QColor::fromRgba(ui::colour::kBrandMid));
        gradient.setColorAt(1, QColor::fromRgba(ui::colour::kBrandEnd));
        brush = QBrush(gradient);
        madeFor = length;
    }
    return brush;
}

}  // namespace

void IntroRunPainter::paint(QPainter& canvas, QSizeF size, const IntroRunModel& model, bool dark,
                            buddy::MascotCharacter character, const buddy::Outfit& outfit) {
    const double w = size.width() - 2 * kInset;
    // Views 32 wide or narrower have no track; the negated test also stops a width that is not a
    // number.
    if (!(w > 0)) return;
    const double top = size.height() - kBarHeight - kBarBottomGap;
    canvas.save();
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor::fromRgba(dark ? 0x24FFFFFF : 0x1A2A2350));
    canvas.drawRoundedRect(QRectF(kInset, top, w, kBarHeight), kRadius, kRadius);
    const double tip = kInset + w * model.shown();
    if (model.shown() > 0) {
        canvas.setBrush(fillFor(w));
        // Twice the radius is the least width: at 400 wide and progress 0.01 the tip is 19.68, yet
        // the fill runs from 16 to 26, a full circle, with the dot at its centre, 21.
        canvas.drawRoundedRect(QRectF(kInset, top, std::max(26.0, tip) - kInset, kBarHeight), kRadius, kRadius);
        canvas.setBrush(Qt::white);
        canvas.drawEllipse(QPointF(std::max(21.0, tip - 3), top + kBarHeight / 2), kDotRadius, kDotRadius);
    }
    canvas.restore();

    if (model.reduceMotion()) {
        frame_ = buddy::MascotFrame{.state = MascotState::staticPose, .character = character, .outfit = outfit};
    } else {
        model.actor().frameInto(frame_, character, outfit, {.runPhase = model.runPhase()});
    }
    canvas.save();
    // He is centred on the tip and his box ends 4 below the bar's top: in a view 150 high the bar
    // starts at 134 and his box spans 45 to 138.
    canvas.translate(tip + model.exitX() - kBuddyWidth / 2, top + 4 - kBuddyHeight);
    buddy::rendererForCharacter(character).paint(canvas, QSizeF(kBuddyWidth, kBuddyHeight), frame_);
    canvas.restore();
}

}  // namespace zivo::buddy_stage
