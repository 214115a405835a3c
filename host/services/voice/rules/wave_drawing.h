#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// What the voice HUD's wave view draws, as numbers: the level the waves
// follow, where the band and the text line go, the waves' points and the
// glyph's shape. Coordinates are the view's, top-left origin, y down; a wave
// bulges upwards for a positive level, as on the other desktop's bottom-left
// canvas.
namespace zivo::host::voice::wave_drawing {

inline constexpr int wavePoints = 161;
inline constexpr double bandHeight = 54;
inline constexpr double smoothing = 0.25;
// Without text the waves keep to the right-hand end of the panel.
inline constexpr double bareBandWidth = 200;

struct Rgba {
    double r, g, b, a;
};
inline constexpr std::array<Rgba, 4> waveColours{{
    {0.15, 0.66, 0.59, 0.95},
    {0.28, 0.52, 0.94, 0.9},
    {0.64, 0.38, 0.86, 0.9},
    {0.9, 0.42, 0.59, 0.8},
}};
inline constexpr Rgba glyphTeal{0.15, 0.66, 0.59, 1};
inline constexpr Rgba arcViolet{0.64, 0.38, 0.86, 1};

// The phase of the waves at `now` (seconds); standing still with reduced motion.
double phase(double now, bool reducedMotion);

// The level the waves move towards: the reply's while speaking (or a gentle
// swell when it is not measured), a low idle while thinking, else the microphone's.
double targetLevel(bool speaking, std::optional<double> outputLevel, bool thinking, double inputLevel, double phase);

// One frame's step of the smoothed level towards the target.
double smoothed(double previous, double target);

// The waves' height for a smoothed level.
double amplitude(double smoothed);

enum class Elide { Tail, Head };
struct Line {
    QString text;
    double alpha = 1;
    Elide elide = Elide::Tail;  // head: the end of a live transcript stays visible
};
// The app's caption wins; else the live transcript, hidden while a reply plays.
std::optional<Line> textLine(const std::optional<QString>& caption, const QString& live, bool speaking);

// Where the waves run along the top of a view `width` wide, with or without a text line.
QRectF band(double width, bool withText);
// The text line's rectangle, along the bottom of the view.
QRectF textRect(double width, double height);

// Wave `index` (0 to 3) across the band at amplitude A and phase t.
std::vector<QPointF> wave(const QRectF& band, int index, double amplitude, double phase);

// The glyph at the left end of the band.
enum class GlyphKind { None, Tick, Cross, Arc, Dot };
struct Glyph {
    GlyphKind kind = GlyphKind::None;
    // Tick: three points; cross: two strokes of two points each.
    std::vector<QPointF> points;
    QPointF centre;
    double radius = 0;
    // Arc: start and span in degrees as QPainter takes them (counter-clockwise on screen).
    double startDegrees = 0;
    double spanDegrees = 0;
    double alpha = 1;  // the dot's
};
Glyph glyph(const QPointF& at, bool speaking, bool processing, bool flashSuccess, double flashUntil, double now,
            bool reducedMotion);

}  // namespace zivo::host::voice::wave_drawing
