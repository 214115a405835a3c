/*
 * Paints one frame of the HUD from back to front: the text line on its background if there is one,
 * then the waves, then the glyph. paintEvent() supplies the time and the reduced motion setting,
 * and draw() does the rest on whichever painter it is given. Levels, positions and shapes come
 * from the wave_drawing rules; this code turns them into painter calls. Each draw also moves the
 * smoothed level on by one step, so painting more often makes the waves settle sooner.
 */
#include "host/services/voice/hud/zivo_wave_view.h"

#include "host/services/voice/rules/wave_drawing.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace zivo::host {

namespace {

namespace wd = voice::wave_drawing;

// Uses the given alpha and ignores the colour's own, so one wave colour can serve both the line
// and its fainter glow.
QColor colourOf(const wd::Rgba& c, double alpha) {
    return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b),
                            static_cast<float>(alpha));
}

// The desktop's orange for a failed command.
const QColor kFailureOrange = QColor::fromRgbF(1.0f, 0.584f, 0.0f);

void stroke(QPainter& painter, const QPainterPath& path, const QColor& colour, double width) {
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.strokePath(path, pen);
}

// Changes the painter's pen and brush without putting them back; draw() restores them afterwards.
void drawGlyph(QPainter& painter, const wd::Glyph& glyph) {
    const QColor teal = colourOf(wd::glyphTeal, wd::glyphTeal.a);
    QPen pen(teal, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (glyph.kind) {
        case wd::GlyphKind::None:
            return;
        case wd::GlyphKind::Tick:
            painter.setPen(pen);
            painter.drawPolyline(glyph.points.data(), static_cast<int>(glyph.points.size()));
            return;
        case wd::GlyphKind::Cross:
            pen.setColor(kFailureOrange);
            painter.setPen(pen);
            // The cross needs four points: 0 and 1 are the ends of one bar, 2 and 3 those of the
            // other.
            painter.drawLine(glyph.points[0], glyph.points[1]);
            painter.drawLine(glyph.points[2], glyph.points[3]);
            return;
        case wd::GlyphKind::Arc: {
            pen.setColor(colourOf(wd::arcViolet, wd::arcViolet.a));
            painter.setPen(pen);
            const QRectF box(glyph.centre.x() - glyph.radius, glyph.centre.y() - glyph.radius, 2 * glyph.radius,
                             2 * glyph.radius);
            // QPainter takes angles in sixteenths of a degree, so a span of 90 degrees is passed
            // as 1440.
            painter.drawArc(box, qRound(glyph.startDegrees * 16), qRound(glyph.spanDegrees * 16));
            return;
        }
        case wd::GlyphKind::Dot:
            painter.setPen(Qt::NoPen);
            // The dot takes its strength from the glyph, unlike the tick, which uses the teal's
            // own alpha.
            painter.setBrush(colourOf(wd::glyphTeal, glyph.alpha));
            painter.drawEllipse(glyph.centre, glyph.radius, glyph.radius);
            return;
    }
}

}  // namespace

ZivoWaveView::ZivoWaveView(const platform::Clock& clock, const platform::PlatformAppearance* appearance,
                           QWidget* parent)
    : QWidget(parent), clock_(clock), appearance_(appearance) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
}

void ZivoWaveView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!painter.isActive()) return;
    // Dividing as a double keeps the fraction of a second. In whole seconds all 30 frames of a
    // second would look the same.
    draw(painter, size(), static_cast<double>(clock_.wallMilliseconds()) / 1000,
         appearance_ && appearance_->current().reducedMotion);
}

void ZivoWaveView::draw(QPainter& painter, const QSizeF& size, double now, bool reducedMotion) {
    const double width = size.width();
    const double height = size.height();
    const double t = wd::phase(now, reducedMotion);
    // The target depends on who is speaking or thinking; the stored level only moves towards it,
    // so a change of state does not make the waves jump. It must be updated before the amplitude
    // is taken from it.
    smoothed = wd::smoothed(smoothed, wd::targetLevel(speaking, outputLevel, thinking, inputLevel, t));
    const double a = wd::amplitude(smoothed);

    // Paired with restore() at the end, so the clip, font, pen and brush set here do not stay on
    // the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const std::optional<wd::Line> line = wd::textLine(caption, live, speaking);
    if (line) {
        const QPalette palette = QGuiApplication::palette();
        QColor background = palette.color(QPalette::Window);
        background.setAlphaF(0.75f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(background);
        painter.drawRoundedRect(QRectF(0, 0, width, height), 14, 14);
        QFont font = QGuiApplication::font();
        // A size in pixels replaces the desktop font's own size, so the line does not outgrow a
        // panel of fixed height.
        font.setPixelSize(12);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        QColor ink = palette.color(QPalette::WindowText);
        ink.setAlphaF(static_cast<float>(line->alpha));
        painter.setPen(ink);
        const QRectF box = wd::textRect(width, height);
        // Head cuts off the start and keeps the last words in sight; otherwise the end is cut. The
        // width is measured with the same font that paints the text, so the shortened line fits
        // the box.
        const QString shown = QFontMetricsF(font).elidedText(
            line->text, line->elide == wd::Elide::Head ? Qt::ElideLeft : Qt::ElideRight, box.width());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

    const QRectF band = wd::band(width, line.has_value());
    // Without text the panel's left part stays clear: the turning arc, 6
    // points in, would otherwise reach one point past the band.
    if (!line) painter.setClipRect(QRectF(band.left(), 0, width - band.left(), height));
    // Later waves are painted over earlier ones, so the order of the colours matters. Each wave
    // must have at least one point, since the path starts at the first.
    for (int i = 0; i < static_cast<int>(wd::waveColours.size()); ++i) {
        const std::vector<QPointF> points = wd::wave(band, i, a, t);
        QPainterPath path(points.front());
        for (std::size_t j = 1; j < points.size(); ++j) path.lineTo(points[j]);
        const wd::Rgba& colour = wd::waveColours[static_cast<std::size_t>(i)];
        // A soft glow of 3 points around each wave, under the line itself.
        stroke(painter, path, colourOf(colour, 0.3 * 0.35), 1.6 + 3);
        // The three strokes are 4.6, 3.1 and 1.6 wide with alphas of 0.105, 0.18 and the colour's
        // own, so the light grows stronger towards the middle of the line.
        stroke(painter, path, colourOf(colour, 0.3 * 0.6), 1.6 + 1.5);
        stroke(painter, path, colourOf(colour, colour.a), 1.6);
    }
    // The glyph gets the real time and not the phase, because flashUntil is in wall-clock seconds
    // while the phase stands still with reduced motion.
    drawGlyph(painter, wd::glyph(QPointF(band.left() + 6, band.center().y()), speaking, processing, flashSuccess,
                                 flashUntil, now, reducedMotion));
    painter.restore();
}

}  // namespace zivo::host
