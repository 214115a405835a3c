#pragma once

#include "app/buddy_stage/presence_bubble_content.h"
#include "app/buddy_stage/presence_geometry.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace zivo::buddy_stage {

// The size of the bubble that shows `content`: its text (at most two lines
// of up to 176 points) and its typing dots, with the padding around them.
// An empty thinking bubble is 46 × 26.
QSizeF presenceBubbleSize(const PresenceBubbleContent& content);

// Paints the bubble of `content` beside the buddy whose head is at `anchor`,
// inside `area`, at `fade` (0..1), its dots hopping at `time` seconds; answers
// where it went, also when the fade is too small to paint anything.
BubblePlacement paintPresenceBubble(QPainter& canvas, const PresenceBubbleContent& content, const QRectF& area,
                                    QPointF anchor, double fade, double time);

// Paints the listening wave in `rect`: five bars rippling with the
// microphone's `level` (0..1) and `time`, or with reduced motion a still
// microphone; at `fade` (0..1).
void paintListeningWave(QPainter& canvas, const QRectF& rect, bool reduceMotion, double level, double fade,
                        double time);

// How many bubble texts are laid out and kept now; for tests.
int presenceTextCacheSize();

}  // namespace zivo::buddy_stage
