/*
 * Turns the voice state and the time into numbers to draw, without painting or keeping anything
 * itself. A level passes from targetLevel through smoothed to amplitude, which scales the points
 * that wave returns, while phase moves them along. The caller has to hold the smoothed level from
 * one frame to the next.
 */
#include "host/services/voice/rules/wave_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zivo::host::voice::wave_drawing {

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

double phase(double now, bool reducedMotion) {
    return reducedMotion ? 0 : now * 3.6;
}

double targetLevel(bool speaking, std::optional<double> outputLevel, bool thinking, double inputLevel, double t) {
    // The unmeasured swell runs between 0.22 and 0.36.
    if (speaking) return outputLevel ? *outputLevel : std::abs(std::sin(t)) * 0.14 + 0.22;
    return thinking ? 0.06 : inputLevel;
}

double smoothed(double previous, double target) {
    // Each step covers a quarter of the remaining gap: from 0 towards 1 it gives 0.25, then
    // 0.4375.
    return previous + (target - previous) * smoothing;
}

double amplitude(double level) {
    // The height stays between 1.8 and 13.8, so silence still shows a slight wave.
    if (level < 0) return 1.8;
    return std::min(level, 1.0) * 12 + 1.8;
}

std::optional<Line> textLine(const std::optional<QString>& caption, const QString& live, bool speaking) {
    if (caption) return Line{*caption, 0.85, Elide::Tail};
    if (!live.isEmpty() && !speaking) return Line{live, 0.95, Elide::Head};
    return std::nullopt;
}

QRectF band(double width, bool withText) {
    if (withText) return {16, 0, width - 16, bandHeight};
    // A view 300 wide gives a band from 100 to 300; one narrower than 200 is filled from its left
    // edge.
    return {std::max(width - bareBandWidth, 0.0), 0, std::min(width, bareBandWidth), bandHeight};
}

QRectF textRect(double width, double height) {
    return {14, height - 6 - 17, width - 28, 17};
}

std::vector<QPointF> wave(const QRectF& band, int index, double a, double t) {
    std::vector<QPointF> points;
    points.reserve(wavePoints);
    const double middle = band.center().y();
    for (int j = 0; j < wavePoints; ++j) {
        const double u = j / 160.0;
        const double p = u * kPi;
        const double x = band.left() + 18 + u * (band.width() - 36);
        // The sine power is zero at both ends and largest in the middle, which pins every wave to
        // the centre line at its edges. p stays within 0 to π, so the base of the fractional power
        // is not negative and gives no NaN.
        const double lift = std::pow(std::sin(p), 1.5) * a *
                            (0.65 * std::sin(t + 1.2 * index + 5 * p) + 0.35 * std::sin(9 * p - 0.7 * t + index));
        points.emplace_back(x, middle - lift);
    }
    return points;
}

Glyph glyph(const QPointF& at, bool speaking, bool processing, bool flashSuccess, double flashUntil, double now,
            bool reducedMotion) {
    // A flash goes before every other state, and speaking before processing; while speaking the
    // glyph has no shape.
    const bool flashing = now < flashUntil;
    Glyph g;
    g.centre = at;
    const double x = at.x();
    const double y = at.y();
    if (flashing) {
        if (flashSuccess) {
            g.kind = GlyphKind::Tick;
            g.points = {{x - 5, y}, {x - 1.5, y + 3.5}, {x + 5, y - 4}};
        } else {
            g.kind = GlyphKind::Cross;
            g.points = {{x - 4, y + 4}, {x + 4, y - 4}, {x - 4, y - 4}, {x + 4, y + 4}};
        }
        return g;
    }
    if (speaking) return g;
    if (processing) {
        g.kind = GlyphKind::Arc;
        g.radius = 6;
        // One turn a second; the minus sign makes it clockwise, since positive degrees run the
        // other way.
        const double start = reducedMotion ? kPi / 2 : -2 * kPi * (now - std::floor(now));
        g.startDegrees = start * 180 / kPi;
        g.spanDegrees = 270;
        return g;
    }
    // The pulse goes from 0 to 1 and back every 1.6 s, taking the radius from 3.5 to 5 and alpha
    // from 0.55 to 0.95.
    const double pulse = reducedMotion ? 0.6 : (std::sin(2 * kPi * now / 1.6) + 1) / 2;
    g.kind = GlyphKind::Dot;
    g.radius = 1.5 * pulse + 3.5;
    g.alpha = 0.4 * pulse + 0.55;
    return g;
}

}  // namespace zivo::host::voice::wave_drawing
