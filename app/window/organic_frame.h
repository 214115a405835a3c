#pragma once

#include "app/ui/zivo_theme.h"
#include "app/window/outline/blob_geometry.h"
#include "app/window/voice_state.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace zivo::window {

// Where the orb, the buttons and the workspace sit this frame, and how far
// each has faded in.
struct OrganicZones {
    QRectF orbRect;
    double orbOpacity = 0;
    QPointF buttonAnchor;
    double buttonsOpacity = 0;
    QRectF workspaceRect;
    double workspaceOpacity = 0;
};

// Everything the painters, the clip and the content need of one frame; the
// paths come ready-made so painting recomputes no geometry.
struct OrganicFrame {
    BlobGeometry geometry;
    QPainterPath edgePath;
    double edgeStrength = 0;
    // Empty until the body lobe has an outline.
    QPainterPath corePath;
    double reveal = 0;
    double flashGlow = 0;
    const ui::FrameColours* colours = &ui::ZivoTheme::light().frame;
    ZivoVoiceState motionState = ZivoVoiceState::idle;
    double smoothedLevel = 0;
    double clock = 0;
    double doneFlash = 0;
    double failPulse = 0;
    OrganicZones zones;
};

}  // namespace zivo::window
