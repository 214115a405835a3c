/*
 * Computes where the presence bubble, the listening wave and the typing dots go, as pure functions
 * of position, time and level. The bubble is tried above the head first and goes beside it when
 * that fails. The wave is placed from the ear point, and its bars are then laid out inside the
 * rectangle they are given.
 */
#include "app/buddy_stage/presence_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zivo::buddy_stage {

namespace {

constexpr double kAreaInset = 4;
// Above: the tail's tip 6 over the head, the body 8 over the tip.
constexpr double kTipAboveHead = 6;
constexpr double kBodyAboveHead = 14;
constexpr double kMaxTailRadius = 14;
// Beside: centred 18 below the head, 40 out, the tail reaching 32 out.
constexpr double kSideDrop = 18;
constexpr double kSideGap = 40;
constexpr double kSideTip = 32;
// The strip's buddy is 96 high: his ear 0.62 of that up, 0.15 aside.
constexpr double kEarRise = 59.52;
constexpr double kEarAside = 14.4;
constexpr double kWaveWidth = 34;
constexpr double kWaveHeight = 18;
constexpr double kWaveGap = 3;

// Clamps to lo..max(lo, hi), so a range that closes keeps its low end.
double clampLow(double v, double lo, double hi) {
    // std::clamp is undefined when its low end exceeds its high end, which happens when a bubble
    // is larger than the area.
    return std::clamp(v, lo, std::max(lo, hi));
}

}  // namespace

QString bubbleSideName(BubbleSide side) {
    switch (side) {
        case BubbleSide::above:
            return QStringLiteral("above");
        case BubbleSide::left:
            return QStringLiteral("left");
        case BubbleSide::right:
            return QStringLiteral("right");
    }
    return {};
}

QString listeningEarName(ListeningEar ear) {
    return ear == ListeningEar::characterLeft ? QStringLiteral("characterLeft") : QStringLiteral("characterRight");
}

BubblePlacement placeBubble(QSizeF size, const QRectF& area, QPointF anchor) {
    const double w = size.width(), h = size.height();
    const double l = area.left() + kAreaInset, t = area.top() + kAreaInset;
    const double r = area.right() - kAreaInset, b = area.bottom() - kAreaInset;
    const double ax = anchor.x(), ay = anchor.y();
    // The space kept free for the rounded corners: the tail must leave the body's straight part.
    const double radius = std::min(h / 2, kMaxTailRadius);

    const double x = clampLow(ax - w / 2, l, r - w);
    const double top = ay - kBodyAboveHead - h;
    // A 100 by 40 bubble over a head at (200, 100) gets x 150 and top 46, and its tail may stand
    // from 164 to 236. Near the area's edge x is pushed inwards and the head can fall outside that
    // range, so the bubble goes beside him even if there is height enough.
    if (top >= t && ax >= x + radius && ax <= x + w - radius)
        return {QRectF(x, top, w, h), BubbleSide::above, QPointF(ax, ay - kTipAboveHead)};

    const bool right = r - ax >= ax - l;
    const double cy = ay + kSideDrop;
    const double sideTop = clampLow(cy - h / 2, t, b - h);
    const double sideX = clampLow(right ? ax + kSideGap : ax - kSideGap - w, l, r - w);
    // Follows the body when the area pushes it up or down, but stays off its corners. A body lower
    // than two radii leaves no range, and the upper bound is then raised to the lower one.
    const double tipY = std::clamp(cy, sideTop + radius, std::max(sideTop + radius, sideTop + h - radius));
    return {QRectF(sideX, sideTop, w, h), right ? BubbleSide::right : BubbleSide::left,
            QPointF(right ? ax + kSideTip : ax - kSideTip, tipY)};
}

QPointF listeningEarPoint(ListeningEar ear, double centreX, double groundY) {
    return {ear == ListeningEar::characterRight ? centreX - kEarAside : centreX + kEarAside, groundY - kEarRise};
}

QRectF listeningWaveRect(const QRectF& area, ListeningEar ear, double centreX, double groundY) {
    const QPointF e = listeningEarPoint(ear, centreX, groundY);
    // The wave lies on the outer side of the ear, so its rectangle ends at the gap for the ear on
    // the viewer's left and starts there for the other.
    const double left = ear == ListeningEar::characterRight ? e.x() - kWaveGap - kWaveWidth : e.x() + kWaveGap;
    return {clampLow(left, area.left(), area.right() - kWaveWidth),
            clampLow(e.y() - kWaveHeight / 2, area.top(), area.bottom() - kWaveHeight), kWaveWidth, kWaveHeight};
}

std::array<TypingDot, 3> typingDots(double time) {
    std::array<TypingDot, 3> dots;
    for (int i = 0; i < 3; ++i) {
        const double phase = time * 2.2 - 0.22 * i;
        // Holding the phase at 0.5 makes the sine 0 for the rest of the cycle, so the dot rests at
        // raise 0 and opacity 0.35. At phase 0.25 it peaks at 2.2 and 0.8.
        const double m = std::clamp(phase - std::floor(phase), 0.0, 0.5);
        const double s = std::sin(2 * std::numbers::pi * m);
        dots[std::size_t(i)] = {2.2 * s, 0.35 + 0.45 * s};
    }
    return dots;
}

std::array<QRectF, 5> listeningWaveBars(const QRectF& rect, double level, double time) {
    // Five bars of width b with gaps of 0.8 b take 4 * 1.8 + 1 = 8.2 widths.
    const double b = rect.width() / 8.2;
    const double l = std::clamp(level, 0.0, 1.0);
    std::array<QRectF, 5> bars;
    for (int i = 0; i < 5; ++i) {
        const double f = std::abs(i - 2);
        // In silence the middle bar ripples between 0.22 and about 0.31 of the height; at full
        // level it runs from 0.77 up to the clamp at 1. The outermost bars get 0.64 of that.
        const double relative = std::clamp(
            ((std::sin(1.3 * i + 7 * time) * 0.5 + 0.5) * 0.25 * (0.35 + l) + 0.22 + 0.55 * l) * (1 - 0.18 * f), 0.0,
            1.0);
        const double height = std::max(relative * rect.height(), b);
        bars[std::size_t(i)] = QRectF(rect.left() + 1.8 * b * i, rect.center().y() - height / 2, b, height);
    }
    return bars;
}

}  // namespace zivo::buddy_stage
