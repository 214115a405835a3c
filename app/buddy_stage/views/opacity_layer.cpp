/*
 * Redirects painting into a transparent image and lays that image on the canvas in the destructor.
 * The canvas must therefore outlive the layer, and the fade appears only when the layer's scope
 * ends.
 */
#include "app/buddy_stage/views/opacity_layer.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace zivo::buddy_stage {

namespace {

constexpr double kOpaque = 0.999;

}  // namespace

OpacityLayer::OpacityLayer(QPainter& canvas, const QRectF& bounds, double opacity)
    : canvas_(canvas), bounds_(bounds), opacity_(opacity) {
    if (opacity >= kOpaque || bounds.isEmpty()) return;
    // The canvas's scale, its device's pixel ratio included, so the layer is
    // as sharp as painting straight onto the canvas.
    const QTransform device = canvas.deviceTransform();
    // The length of the transformed x unit, so turning does not change it: a quarter turn at scale
    // 2 has m11 0 and m12 2, giving 2. The floor avoids a zero scale.
    const double scale = std::max(1e-3, std::hypot(device.m11(), device.m12()));
    const QSize pixels(int(std::ceil(bounds.width() * scale)), int(std::ceil(bounds.height() * scale)));
    image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(scale);
    image_.fill(Qt::transparent);
    layer_.emplace(&image_);
    layer_->setRenderHints(canvas.renderHints());
    layer_->setFont(canvas.font());
    layer_->translate(-bounds.topLeft());
}

OpacityLayer::~OpacityLayer() {
    if (!layer_) return;
    // The painter must let go of the image before it is drawn.
    layer_->end();
    canvas_.save();
    // Multiplies with the canvas's own opacity: 0.5 and 0.4 give 0.2.
    canvas_.setOpacity(canvas_.opacity() * std::clamp(opacity_, 0.0, 1.0));
    canvas_.drawImage(bounds_.topLeft(), image_);
    canvas_.restore();
}

}  // namespace zivo::buddy_stage
