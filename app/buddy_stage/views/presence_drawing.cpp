/*
 * Measures and paints the speech or thought bubble with its typing dots, and the listening wave or
 * the still microphone in its place. Painting a bubble starts from its measured size, places that
 * in the area, then draws shadows, outline, text and dots inside an opacity layer that carries the
 * fade. Measuring and painting take their text from one shared cache of layouts, so a text that
 * stays the same is not laid out again for each frame. The wave needs no placing: its caller hands
 * over the rectangle.
 */
#include "app/buddy_stage/views/presence_drawing.h"

#include "app/buddy/paint/plain_text.h"
#include "app/buddy/paint/soft_fill.h"
#include "app/buddy_stage/views/opacity_layer.h"
#include "app/ui/workspace_colours.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>

namespace zivo::buddy_stage {

namespace {

using buddy::paint::PlainTextLayout;

constexpr QRgb kTextColor = 0xFF2A2F3B;
constexpr double kTextSize = 11.5;
constexpr double kLineHeight = 1.2;
constexpr double kTextMaxWidth = 176;
constexpr int kTextMaxLines = 2;
// Text layouts take whole pixel sizes: the bubble's text is laid out at
// twice its size and drawn at half scale.
constexpr double kTextScale = 2;
constexpr int kCacheKeepsUpTo = 24;

constexpr double kPadX = 10;
constexpr double kPadY = 7;
constexpr double kDotsMinWidth = 26;
constexpr double kDotsMinHeight = 12;
constexpr double kCornerRadius = 13;
constexpr double kLayerMargin = 24;
constexpr double kFadeInvisible = 0.01;

// A shadow at elevation 3: a little below the shape, softly blurred.
constexpr double kShadowDrop = 1.5;
constexpr double kShadowBlur = 1.5;
// The alpha sits in the top byte: 0x47 is 71 of 255, about 28 percent. QColor::fromRgba keeps it,
// where the QColor constructor that takes a QRgb would make the colour opaque.
constexpr QRgb kShadowColor = 0x47000000;
constexpr QRgb kOutlineColor = 0x22000000;
constexpr double kOutlineWidth = 0.8;

// The thought trail's circles: where along the way to the tip, how large.
constexpr double kTrailNear = 0.45, kTrailNearRadius = 3.6;
constexpr double kTrailFar = 0.85, kTrailFarRadius = 2.3;
constexpr double kTailInset = 12;

constexpr double kDotRadius = 2.4;
constexpr double kDotGap = 9;
constexpr double kDotsFromText = 4;
constexpr double kDotsFromCentre = 13;

constexpr QRgb kWaveFrom = 0xFFF26BB5;
constexpr QRgb kWaveTo = ui::colour::kBrandMid;
constexpr double kWaveLayerMargin = 4;

// The bubble's texts, laid out once each. Emptied rather than trimmed: a
// conversation moves on and its old texts are not shown again.
std::map<QString, std::unique_ptr<PlainTextLayout>>& textCache() {
    static std::map<QString, std::unique_ptr<PlainTextLayout>> cache;
    return cache;
}

// Finds the layout of a text or makes it. The reference points into the cache, so it holds until a
// later call empties that: use it before asking for another text.
const PlainTextLayout& layoutOf(const QString& text) {
    auto& cache = textCache();
    // The check comes before the lookup, so the cache can reach 25 entries; the next call then
    // clears it, even for a text that was in it.
    if (int(cache.size()) > kCacheKeepsUpTo) cache.clear();
    auto& layout = cache[text];
    if (!layout) {
        // 11.5 times 2 is exactly 23, so the cast to int loses nothing. The width limit is doubled
        // as well, 176 to 352, and both come back to points when callers divide by kTextScale.
        const buddy::paint::TextStyle style{.size = int(kTextSize * kTextScale),
                                            .weight = QFont::DemiBold,
                                            .lineHeight = kLineHeight,
                                            .color = QColor::fromRgba(kTextColor)};
        layout = std::make_unique<PlainTextLayout>(text, style, kTextMaxWidth * kTextScale, kTextMaxLines);
    }
    return *layout;
}

QSizeF textSize(const QString& text) {
    // An empty text is kept out of the cache. The default QSizeF has sides of -1, so with dots
    // expandedTo takes the whole 26 × 12.
    if (text.isEmpty()) return {};
    return layoutOf(text).size() / kTextScale;
}

// The tail or thought trail, in the bubble body's coordinates.
QPainterPath tailOf(const PresenceBubbleContent& content, const BubblePlacement& placement, const QRectF& body) {
    const QPointF tip = placement.tail;
    if (content.thought) {
        QPointF edge;
        switch (placement.side) {
            case BubbleSide::above:
                edge = {tip.x(), body.bottom()};
                break;
            case BubbleSide::left:
                edge = {body.right(), tip.y()};
                break;
            case BubbleSide::right:
                edge = {body.left(), tip.y()};
                break;
        }
        // Runs from the body's edge at 0 to the tip at 1. With the tip 10 below the edge, the
        // larger circle sits 4.5 below it and the smaller one 8.5.
        const auto along = [&](double t) { return edge + (tip - edge) * t; };
        QPainterPath trail;
        trail.addEllipse(along(kTrailNear), kTrailNearRadius, kTrailNearRadius);
        trail.addEllipse(along(kTrailFar), kTrailFarRadius, kTrailFarRadius);
        return trail;
    }
    QPainterPath tail;
    if (placement.side == BubbleSide::above) {
        // Keeps the tail's root clear of the rounded corners while its tip stays on the target. On
        // a body 46 wide the root's centre stays within 12 to 34. The inner max matters for bodies
        // narrower than 24, where the upper limit would fall below the lower one and std::clamp
        // would be undefined.
        const double x = std::clamp(tip.x(), body.left() + kTailInset,
                                    std::max(body.left() + kTailInset, body.right() - kTailInset));
        const double b = body.bottom();
        // The root is 12 wide and starts 1 inside the body, so that the two shapes overlap rather
        // than just touch.
        tail.moveTo(x - 6, b - 1);
        tail.quadTo(QPointF(x - 1, b + 3), tip);
        tail.quadTo(QPointF(x + 2, b + 2), QPointF(x + 6, b - 1));
    } else {
        // Leaving the body's near edge towards the buddy; mirrored on the left.
        const bool right = placement.side == BubbleSide::right;
        const double e = right ? body.left() : body.right();
        // The sign turns one set of offsets into both sides: plus s goes into the body, minus s
        // out towards the tip. The root again starts 1 inside the edge.
        const double s = right ? 1 : -1;
        const double y = tip.y();
        tail.moveTo(e + s * 1, y - 5);
        tail.quadTo(QPointF(e - s * 3, y - 1), tip);
        tail.quadTo(QPointF(e - s * 2, y + 2), QPointF(e + s * 1, y + 5));
    }
    tail.closeSubpath();
    return tail;
}

// Draws three dots on the body's middle line, each lifted by its raise, which is subtracted
// because y grows downwards. Leaves its pen, brush and opacity set; the caller's save and restore
// undo them.
void paintDots(QPainter& canvas, const QRectF& body, bool hasText, double time) {
    // Without text the dots' centres fall 9 left of the middle, on it and 9 right of it: -13 + 4 +
    // 9 × i.
    const double x = hasText ? body.left() + kPadX : body.center().x() - kDotsFromCentre;
    const auto dots = typingDots(time);
    const double opacity = canvas.opacity();
    canvas.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        // setOpacity replaces the painter's opacity, so each dot multiplies the value found on
        // entry. Multiplying the current one would make every dot fainter by the dots before it.
        canvas.setOpacity(opacity * dots[i].opacity);
        canvas.setBrush(QColor::fromRgba(kTextColor));
        const QPointF centre(x + kDotsFromText + kDotGap * i, body.center().y() - dots[i].raise);
        canvas.drawEllipse(centre, kDotRadius, kDotRadius);
    }
}

// The colours span the whole rectangle rather than each shape filled with them, so a bar takes the
// colour of its place from left to right.
QLinearGradient waveGradient(const QRectF& rect) {
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    gradient.setColorAt(0, QColor::fromRgba(kWaveFrom));
    gradient.setColorAt(1, QColor::fromRgba(kWaveTo));
    return gradient;
}

// All parts scale with the rectangle's height. At a height of 20 the capsule is 6.8 × 11.2 with
// its centre 2.4 above the middle, and the stem runs from 4.4 to 8.4 below it.
void paintMicrophone(QPainter& canvas, const QRectF& rect) {
    const double h = rect.height();
    const QPointF c = rect.center();
    const QLinearGradient paint = waveGradient(rect);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(paint);
    const QSizeF capsule(0.34 * h, 0.56 * h);
    canvas.drawRoundedRect(
        QRectF(QPointF(c.x() - capsule.width() / 2, c.y() - 0.12 * h - capsule.height() / 2), capsule), 0.17 * h,
        0.17 * h);
    // The floor of 1.4 keeps the lines visible in rectangles less than about 15.6 high.
    QPen pen(QBrush(paint), std::max(0.09 * h, 1.4));
    pen.setCapStyle(Qt::RoundCap);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    const QSizeF ovalSize(0.6 * h, 0.62 * h);
    const QRectF oval(QPointF(c.x() - ovalSize.width() / 2, c.y() - 0.1 * h - ovalSize.height() / 2), ovalSize);
    // The lower arc: from just below the right side round the bottom (the
    // painter's angles run counter-clockwise on screen).
    constexpr double kDegrees = 180 / std::numbers::pi;
    QPainterPath arc;
    // Without this move the arc would be joined by a line to the path's start at the origin. It
    // begins 8.6 degrees below the right side and sweeps 162.8 degrees, ending equally far below
    // the left. The oval's lowest point is 0.21 h under the middle, where the stem takes over at
    // 0.22 h.
    arc.arcMoveTo(oval, -0.15 * kDegrees);
    arc.arcTo(oval, -0.15 * kDegrees, -(std::numbers::pi - 0.3) * kDegrees);
    canvas.drawPath(arc);
    canvas.drawLine(QPointF(c.x(), c.y() + 0.22 * h), QPointF(c.x(), c.y() + 0.42 * h));
}

}  // namespace

QSizeF presenceBubbleSize(const PresenceBubbleContent& content) {
    QSizeF size = textSize(content.text);
    if (content.dots) size = size.expandedTo(QSizeF(kDotsMinWidth, kDotsMinHeight));
    return size + QSizeF(2 * kPadX, 2 * kPadY);
}

BubblePlacement paintPresenceBubble(QPainter& canvas, const PresenceBubbleContent& content, const QRectF& area,
                                    QPointF anchor, double fade, double time) {
    const BubblePlacement placement = placeBubble(presenceBubbleSize(content), area, anchor);
    // Written as a negated comparison so that a fade that is not a number also paints nothing.
    if (!(fade > kFadeInvisible)) return placement;
    const QRectF& rect = placement.rect;
    // Tail, outline and blurred shadow reach beyond the body, so the layer covers 24 more on each
    // side.
    OpacityLayer layer(canvas, rect.adjusted(-kLayerMargin, -kLayerMargin, kLayerMargin, kLayerMargin), fade);
    QPainter& p = layer.painter();
    p.save();
    // Drawn about the bubble's corner, so an unchanged bubble reuses its
    // blurred shadow wherever the buddy walks.
    p.translate(rect.topLeft());
    const QRectF body(QPointF(0, 0), rect.size());
    const BubblePlacement local{body, placement.side, placement.tail - rect.topLeft()};
    // A body 26 high gets the full 13 and so has half-round ends; a lower one is held to half its
    // height.
    const double radius = std::min(body.height() / 2, kCornerRadius);
    QPainterPath rounded;
    rounded.addRoundedRect(body, radius, radius);
    const QPainterPath tail = tailOf(content, local, body);
    QPainterPath outline = rounded;
    outline.addPath(tail);
    outline.setFillRule(Qt::WindingFill);
    outline = outline.simplified();

    // The body's shadow and the tail's apart: the tail slides along the body
    // as the buddy runs, and each keeps its blurred image only while its own
    // shape stays the same.
    const QColor shadow = QColor::fromRgba(kShadowColor);
    buddy::paint::fillSoft(p, rounded.translated(0, kShadowDrop), shadow, kShadowBlur);
    buddy::paint::fillSoft(p, tail.translated(0, kShadowDrop), shadow, kShadowBlur);
    p.setPen(QPen(QColor::fromRgba(kOutlineColor), kOutlineWidth));
    p.setBrush(Qt::white);
    p.drawPath(outline);

    if (!content.text.isEmpty()) {
        const PlainTextLayout& text = layoutOf(content.text);
        const QSizeF size = text.size() / kTextScale;
        p.save();
        // Moves the origin to the text's middle, then halves the scale, so the double-size layout
        // lands at its real size. A text 100 wide is centred on x = 60 and fills 10 to 110, just
        // inside the left padding.
        p.translate(kPadX + size.width() / 2, body.center().y());
        p.scale(1 / kTextScale, 1 / kTextScale);
        text.drawCentred(p, QPointF(0, 0));
        p.restore();
    }
    if (content.dots) paintDots(p, body, !content.text.isEmpty(), time);
    p.restore();
    return placement;
}

void paintListeningWave(QPainter& canvas, const QRectF& rect, bool reduceMotion, double level, double fade,
                        double time) {
    if (!(fade > kFadeInvisible)) return;
    OpacityLayer layer(canvas, rect.adjusted(-kWaveLayerMargin, -kWaveLayerMargin, kWaveLayerMargin, kWaveLayerMargin),
                       fade);
    QPainter& p = layer.painter();
    p.save();
    if (reduceMotion) {
        paintMicrophone(p, rect);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(waveGradient(rect));
        for (const QRectF& bar : listeningWaveBars(rect, level, time)) {
            // Half the shorter side rounds the ends fully: a bar 3 wide and 12 high gets 1.5, and
            // one lower than it is wide still gets a radius that fits.
            const double r = std::min(bar.width(), bar.height()) / 2;
            p.drawRoundedRect(bar, r, r);
        }
    }
    p.restore();
}

int presenceTextCacheSize() {
    return int(textCache().size());
}

}  // namespace zivo::buddy_stage
