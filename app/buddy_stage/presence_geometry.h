#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>

namespace zivo::buddy_stage {

// Where a presence bubble sits beside the buddy.
enum class BubbleSide { above, left, right };

QString bubbleSideName(BubbleSide side);

// A bubble's rectangle, its side, and the point its tail or thought trail
// aims at, close to the buddy.
struct BubblePlacement {
    QRectF rect;
    BubbleSide side = BubbleSide::above;
    QPointF tail;

    bool operator==(const BubblePlacement&) const = default;
};

// The character's own ear; he faces the viewer, so his right ear is on the
// viewer's left.
enum class ListeningEar { characterLeft, characterRight };

QString listeningEarName(ListeningEar ear);

// The bubble of `size` beside a buddy whose head is at `anchor`, inside
// `area`: above him when it fits with room for its tail, else on the side
// with more room (ties go right).
BubblePlacement placeBubble(QSizeF size, const QRectF& area, QPointF anchor);

// The ear of the strip's buddy standing at `centreX` on the line `groundY`.
QPointF listeningEarPoint(ListeningEar ear, double centreX, double groundY);
// The listening wave beside that ear, kept inside `area`.
QRectF listeningWaveRect(const QRectF& area, ListeningEar ear, double centreX, double groundY);

// One of the three typing dots at `time` seconds: how far it is raised and
// how opaque it is. Each hops once every 1/2.2 s, 0.1 s after the one
// before, and rests for the second half of its cycle.
struct TypingDot {
    double raise = 0;
    double opacity = 0;
};
std::array<TypingDot, 3> typingDots(double time);

// The five bars of the listening wave in `rect` for a microphone `level`
// (0..1) at `time` seconds: the middle one tallest, louder input lifting
// all, rippling with time, never shorter than they are wide.
std::array<QRectF, 5> listeningWaveBars(const QRectF& rect, double level, double time);

}  // namespace zivo::buddy_stage
