/*
 * Draws the front head alone, with one expression, into a transparent bitmap of the face's size.
 * The expression comes from the face's name, the scale and head point from the turn_front frame it
 * will be laid over.
 */
#include "app/buddy/assetgen/face_art.h"

#include "app/buddy/assetgen/boy_body.h"
#include "app/buddy/assetgen/boy_palette.h"
#include "app/buddy/assetgen/boy_shapes.h"
#include "app/buddy/paint/mascot_ink.h"

#include <QPainter>

#include <stdexcept>

namespace zivo::buddy::assetgen {
namespace {

// A name outside these five throws, so a new face needs its expression added here.
BoyExpression expressionOf(const QString& face) {
    if (face == QLatin1String("face_happy")) return BoyExpression::happy;
    if (face == QLatin1String("face_wink")) return BoyExpression::wink;
    if (face == QLatin1String("face_laugh")) return BoyExpression::laugh;
    if (face == QLatin1String("face_surprised")) return BoyExpression::surprised;
    if (face == QLatin1String("face_cheeky")) return BoyExpression::cheeky;
    throw std::logic_error("no expression for " + face.toStdString());
}

}  // namespace

QImage renderFace(const BoyFace& face) {
    const BoyFrame* front = boyFrame(QStringLiteral("turn_front"));
    // Dividing undoes the later shrinking: at 3 frame pixels a unit the face is drawn at 5, and 5
    // * 0.6 is 3 again.
    const double pixelsPerUnit = front->pixelsPerUnit / 0.6;
    QImage image(face.size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(face.anchor);
        painter.scale(pixelsPerUnit, pixelsPerUnit);
        painter.translate(-front->toBody(front->head));
        paint::MascotInk ink;
        boy_shapes::head(painter, ink, 0, expressionOf(QLatin1String(face.name)), boy_palette::faceSkin);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace zivo::buddy::assetgen
