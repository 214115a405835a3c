/*
 * Draws what surrounds the buddy: its ground shadow, dust puffs, speech bubble, raised sign with
 * alarm badges, and confetti. The pose decides how strongly they show, and coordinates that are
 * not finite are turned away before they reach the canvas. Shadow, dust and confetti are computed
 * afresh from the pose and keep nothing. The bubble, sign and badges share one ink and hold on to
 * their text layouts between calls, which is why those methods are not const.
 */
#include "app/buddy/paint/mascot_overlays.h"

#include "app/buddy/paint/built_once.h"
#include "app/buddy/paint/canvas_ops.h"
#include "app/buddy/paint/ease.h"
#include "app/buddy/paint/palette.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zivo::buddy::paint {
namespace {

constexpr std::array<Argb, 5> kConfetti{palette::violet, palette::teal, palette::blue, palette::gold, palette::coral};

double clamp01(double v) {
    return v > 0 ? std::min(v, 1.0) : 0.0;
}  // NaN gives 0

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The remainder of a by b, in 0..b even for negative a.
double positiveMod(double a, double b) {
    // The library remainder takes the sign of a, so -10 by 215 gives -10, which becomes 205 here.
    const double r = std::fmod(a, b);
    return r < 0 ? r + b : r;
}

// The board in board space: origin at the middle of its bottom edge.
QPainterPath board() {
    return RoundedRect::uniform(QRectF(QPointF(-100, -130), QPointF(100, 0)), 18).path();
}
QPainterPath boardShadow() {
    return board().translated(4, 6);
}
// Inset by 6 on every side, which leaves a gradient frame of that width. The corner radius drops
// by the same 6, from 18 to 12, to keep the frame even around the corners.
QPainterPath boardPanel() {
    return RoundedRect::uniform(QRectF(QPointF(-94, -124), QPointF(94, -6)), 12).path();
}
QBrush boardGradient() {
    // Runs between opposite corners of the board, so these numbers must follow its rectangle.
    QLinearGradient g(-100, -130, 100, 0);
    g.setColorAt(0, color(palette::violet));
    g.setColorAt(0.5, color(palette::blue));
    g.setColorAt(1, color(palette::teal));
    return QBrush(g);
}

TextStyle bubbleStyle() {
    return {.size = 13, .weight = QFont::ExtraBold, .lineHeight = 1.1, .color = color(palette::ink)};
}

void fillPlain(QPainter& canvas, const QColor& c) {
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(c);
}

}  // namespace

MascotOverlays::MascotOverlays() = default;

void MascotOverlays::paintShadow(QPainter& canvas, const Pose& pose) const {
    // The shadow shrinks as the body rises, down to half size at 30 units. At bodyY -15 the lift
    // is 0.25, and an untilted shadow measures 43.5 by 6. A body below its rest height counts as
    // no lift.
    const double lift = std::clamp(-std::min(pose.bodyY, 0.0) / 60, 0.0, 0.5);
    // Drawn outside the figure's mirroring, so the body's offset is mirrored here.
    const double side = pose.facing > 0 ? 1 : pose.facing < 0 ? -1 : pose.facing;
    const double x = pose.bodyX * side + 20 * pose.tilt;
    const double width = (58 + 50 * pose.tilt) * (1 - lift), height = 8 * (1 - lift);
    if (!finite({x, width, height}) || !(width > 0)) return;
    fillPlain(canvas, color(palette::shadow));
    canvas.drawEllipse(QPointF(x, 1.5), width / 2, height / 2);
}

void MascotOverlays::paintDust(QPainter& canvas, const Pose& pose) const {
    const double d = pose.dust;
    if (!finite({d, pose.bodyY})) return;
    for (int i = 0; i < 3; ++i) {
        // On the ground even when the body bobs.
        const QPointF centre(-14 - 11 * i - 8 * (1 - d), -4 - 2.5 * i - pose.bodyY);
        // As the amount falls from 1 to 0 the puffs fade, shrink to half and drift back by 8: the
        // first goes from radius 4.5 at x -14 to 2.25 at x -22.
        const double radius = (4.5 + 2.6 * i) * (0.5 + 0.5 * d);
        if (!(radius > 0)) continue;
        fillPlain(canvas, withOpacity(palette::dust, d));
        canvas.drawEllipse(centre, radius, radius);
        // Drawn by hand because the ink's own outline has a fixed colour and would not fade with
        // the puff.
        QPen pen(withOpacity(palette::ink, 0.45 * d), 1.4);
        canvas.setPen(pen);
        canvas.setBrush(Qt::NoBrush);
        canvas.drawEllipse(centre, radius, radius);
    }
}

void MascotOverlays::paintBubble(QPainter& canvas, const Pose& pose) {
    if (pose.bubble == Bubble::none || !(pose.bubbleAmount > 0.01)) return;
    if (!finite({pose.bodyX, pose.bodyY})) return;
    // One slot for each kind of bubble, filled at first use. The word and style depend on nothing
    // else, so a slot needs no refresh.
    auto& layout = bubbleCache_[std::size_t(pose.bubble)];
    if (!layout) layout = std::make_unique<PlainTextLayout>(bubbleWord(pose.bubble), bubbleStyle());
    const double c = pose.facing >= 0 ? 1 : -1;
    // "hey" always sits on the left of the screen; the rest on the side faced.
    const double d = pose.bubble == Bubble::hey ? -1 : c;
    // Padding of 9 at the sides and 5 above and below; half the height as corner radius rounds the
    // ends fully. Text of 40 by 14 gives a bubble of 58 by 24.
    const double w = layout->size().width() + 18, h = layout->size().height() + 10, m = h / 2;

    canvas.save();
    // Adding half the width keeps the near edge 30 units from the body, however long the word is.
    canvas.translate(pose.bodyX * c + (30 + w / 2) * d, pose.bodyY - 150);
    const double pop = easeOutBack(clamp01(pose.bubbleAmount));
    canvas.scale(pop, pop);
    const QColor white = color(palette::white);
    // Two shrinking dots lead from the bubble back towards the buddy. For a bubble of 58 by 24 on
    // the right they sit at (-25, 18) and (-32, 25).
    ink_.circle(canvas, {-d * (w / 2 - 4), 6 + m}, white, 3.4);
    ink_.circle(canvas, {-d * (w / 2 + 3), 13 + m}, white, 2);
    ink_.rrect(canvas, RoundedRect::uniform(QRectF(-w / 2, -h / 2, w, h), m), white);
    layout->drawCentred(canvas, {0, 0});
    canvas.restore();
}

const PlainTextLayout& MascotOverlays::signLayout(const QString& text) {
    return signCache_.get(text, [](const QString& full) {
        // The cache is keyed by the full text, so two long texts that are equal after the cut
        // still have separate entries.
        const QString shown = full.left(kMaxSignText);
        std::unique_ptr<PlainTextLayout> fitted;
        for (int size = 24; size >= 12; size -= 2) {
            // Each try replaces (and releases) the one before.
            fitted = std::make_unique<PlainTextLayout>(
                shown,
                TextStyle{.size = size, .weight = QFont::ExtraBold, .lineHeight = 1.15, .color = color(palette::ink)},
                166, 4);
            // Takes the largest size that fits four lines and 102 units; if none does, size 12 is
            // used as it is. Within the 188 by 118 panel these limits leave 11 units at the sides
            // and 8 above and below.
            if (!fitted->exceededMaxLines() && fitted->size().height() <= 102) break;
        }
        return fitted;
    });
}

void MascotOverlays::paintSign(QPainter& canvas, const Pose& pose, QPointF hand, const std::optional<QString>& text) {
    const double v = clamp01(pose.sign);
    const double hx = hand.x(), hy = hand.y();
    if (!finite({hx, hy, pose.clock, pose.signTilt, pose.signScale})) return;
    // The board's bottom edge rises from just above the hand to 186 above the ground.
    const double top = (hy - 8) + (-186 - (hy - 8)) * Pose::smooth(v);
    // The stick goes under the board and is drawn even when the sign is down. For a hand at y -60
    // the board's edge travels from y -68 to -186.
    ink_.outlinedStroke(canvas, {hx, hy + 12}, {hx, top + 4}, color(0xFFD39A62), 4);
    if (v < 0.04) return;

    canvas.save();
    canvas.translate(hx, top);
    rotate(canvas, pose.signTilt + 0.025 * std::sin(2 * pose.clock));
    // The text reads the right way on a buddy facing left.
    if (pose.facing < 0) canvas.scale(-1, 1);
    const double grow = pose.signScale * (0.25 + 0.75 * easeOutBack(v));
    canvas.scale(grow, grow);

    fillPlain(canvas, color(0x1F2A2350));
    canvas.drawPath(builtOnce<&boardShadow>());
    // Just the brush changes between these draws, so the absent pen set by fillPlain still holds.
    // The outline comes last because it replaces that pen.
    canvas.setBrush(builtOnce<&boardGradient>());
    canvas.drawPath(builtOnce<&board>());
    canvas.setBrush(color(palette::white));
    canvas.drawPath(builtOnce<&boardPanel>());
    ink_.outlinePath(canvas, builtOnce<&board>());

    canvas.save();
    // A strip of tape, turned about the middle of the board's top edge.
    canvas.translate(0, -130);
    rotate(canvas, -0.06);
    fillPlain(canvas, color(0xE6FFE066));
    canvas.drawRect(QRectF(QPointF(-18, -6), QPointF(18, 6)));
    canvas.restore();

    // Half the board's height. Without a text the board stays blank.
    if (text) signLayout(*text).drawCentred(canvas, {0, -65});
    if (pose.alarm > 0) paintBadges(canvas, pose);
    canvas.restore();
}

// Expects the canvas in board space, so the badges tilt, grow and sway with the sign. An alarm
// below 1 shows one badge, from 1 on two.
void MascotOverlays::paintBadges(QPainter& canvas, const Pose& pose) {
    if (!badgeText_)
        badgeText_ = std::make_unique<PlainTextLayout>(
            QStringLiteral("!"),
            TextStyle{.size = 20, .weight = QFont::ExtraBold, .lineHeight = 1.1, .color = color(palette::ink)});
    static constexpr QPointF kAlone[] = {{106, -122}};
    static constexpr QPointF kPair[] = {{-104, -128}, {106, -118}};
    const bool two = pose.alarm >= 1;
    const QPointF* points = two ? kPair : kAlone;
    for (int i = 0; i < (two ? 2 : 1); ++i) {
        canvas.save();
        canvas.translate(points[i]);
        rotate(canvas, i == 0 ? 0.2 : -0.2);
        // The offset of 2 keeps a pair from throbbing in step; the size varies between 0.88 and
        // 1.12.
        const double throb = 1 + 0.12 * std::sin(14 * pose.clock + 2 * i);
        canvas.scale(throb, throb);
        ink_.circle(canvas, {0, 0}, color(palette::gold), 13);
        badgeText_->drawCentred(canvas, {0, 0});
        canvas.restore();
    }
}

void MascotOverlays::paintConfetti(QPainter& canvas, const Pose& pose) const {
    if (!(pose.confetti > 0.01)) return;
    const double t = pose.clock;
    if (!std::isfinite(t)) return;
    for (int i = 0; i < 24; ++i) {
        // Each piece follows from its index and the clock alone, so no particles are stored and
        // equal clocks give equal pictures. Piece 1 has a = 29 and x = -32; at clock 2 it has
        // fallen 74 * 2 + 41 = 189 and is at y -26, and by clock 3 it has wrapped round to y -167.
        const int a = (29 * i) % 50;
        const double x = (53 * i) % 170 - 85;
        // Falls at 45 to 94 units a second from 215 above the ground, then again.
        const double fall = positiveMod((a + 45) * t + 41 * i, 215);
        canvas.save();
        canvas.translate(x + 6 * std::sin(2 * t + i), fall - 215);
        rotate(canvas, (2 + i % 3) * t + i);
        fillPlain(canvas, withOpacity(kConfetti[std::size_t(i % 5)], pose.confetti));
        canvas.drawRect(QRectF(QPointF(-3.4, -1.7), QPointF(3.4, 1.7)));
        canvas.restore();
    }
}

}  // namespace zivo::buddy::paint
