#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <span>

namespace zivo::buddy {

// One whole-body sprite frame of the boy, in its bitmap's pixels.
struct BoyFrame {
    const char* name;  // also its image name
    QSizeF imageSize;
    QRectF content;  // the figure; its bottom edge is the ground line
    double pixelsPerUnit;
    double groundX;  // pixel column of the ground point
    QPointF head;    // origin of the head space
    double headTop;
    double faceX;  // face offset from the head point in head-space units, towards the facing side
    bool profile;
    bool faceShown;
    QPointF frontHand;
    QPointF backHand;

    // A pixel point in design units: origin at the ground point, y down.
    QPointF toBody(QPointF pixel) const;
    // Where the whole bitmap is drawn, in design units.
    QRectF bodyRect() const;
    // The figure's content in design units, for hit testing.
    QRectF bodyBounds() const;
};

// One face sprite, laid over the head point at its anchor pixel.
struct BoyFace {
    const char* name;
    QSizeF size;
    QPointF anchor;
};

// The 21 frames: the run cycle, the walk cycle, the five turn views.
std::span<const BoyFrame> boyFrames();
std::span<const BoyFace> boyFaces();
// The frame or face of that name; nothing for another name.
const BoyFrame* boyFrame(const QString& name);
const BoyFace* boyFace(const QString& name);
// The frame names followed by the face names, in table order.
QStringList boyImageNames();

}  // namespace zivo::buddy
