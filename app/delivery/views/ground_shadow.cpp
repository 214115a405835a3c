/*
 * Paints a blurred oval whose place, size and blur all come from the widget's size through one
 * scale, so they grow together.
 */
#include "app/delivery/views/ground_shadow.h"

#include "app/buddy/model/mascot_layout.h"
#include "app/buddy/paint/soft_fill.h"
#include "app/buddy_stage/mascot_stage_geometry.h"

#include <QPainter>
#include <QPainterPath>

namespace zivo::delivery {

namespace {
double scaleOf(QSizeF size) {
    return buddy_stage::MascotStageGeometry::scaleIn(size, buddy_stage::MascotStageGeometry::kPopupTargetHeight);
}
}  // namespace

GroundShadow::GroundShadow(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRectF GroundShadow::oval(QSizeF size) {
    const double s = scaleOf(size);
    // The centre sits the scaled ground offset above the bottom edge. At scale 2 the oval is 220
    // by 40 and the blur 14.
    const QPointF centre(size.width() / 2, size.height() - s * buddy::groundOffset(buddy::MascotLayout::scene));
    return {centre.x() - 55 * s, centre.y() - 10 * s, 110 * s, 20 * s};
}

double GroundShadow::blurSigma(QSizeF size) {
    return 7 * scaleOf(size);
}

void GroundShadow::setOpacity(double opacity) {
    // An unchanged value asks for no repaint.
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

void GroundShadow::paintEvent(QPaintEvent*) {
    if (opacity_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    QPainterPath path;
    path.addEllipse(oval(QSizeF(size())));
    // The colour is black at about a quarter alpha, which the painter's opacity lowers further: at
    // 0.5 about an eighth is left.
    buddy::paint::fillSoft(painter, path, QColor::fromRgba(0x40000000), blurSigma(QSizeF(size())));
}

}  // namespace zivo::delivery
