#pragma once

#include "app/window/organic_frame.h"

#include <QPainter>
#include <QRectF>

namespace zivo::window {

// How the body's soft parts scale with the blob's size (k: the shorter side
// of the outline's bounds over 260, within 0.25..1) and the done flash.
struct OrganicBodyStyle {
    double k;
    double shadowOffset;
    double shadowSigma;
    double glowSigma;
    QColor glow;
    QColor rim;
};
OrganicBodyStyle organicBodyStyle(const OrganicFrame& frame);

// The body of the blob: its soft shadow and glow outside, the translucent
// gradient, the sheen and the inner glow. Nothing for an empty outline.
void paintOrganicBody(QPainter& painter, const OrganicFrame& frame);

// The blob's rim and its inner edge line. Nothing for an empty outline.
void paintOrganicEdge(QPainter& painter, const OrganicFrame& frame);

// The voice orb in its square (the orb's radius is side / 2 / 1.45): halo,
// ball, level bars, the state's ring, the done flash and the failure pulse.
// Nothing when the orb is under a point.
void paintOrb(QPainter& painter, const QRectF& square, const OrganicFrame& frame);

// The orb's radius for its square.
double orbRadius(const QRectF& square);

}  // namespace zivo::window
