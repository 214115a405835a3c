/*
 * Lays children side by side at their size hints and shrinks the whole row by one factor when it
 * is too wide. The size hint, the height for a width and the layout share the same natural size
 * and factor, so the height asked for matches what is drawn. A child's rectangle is set here,
 * while its callback, if given, passes on the factor for its drawing.
 */
#include "app/delivery/views/scale_down_row.h"

#include <algorithm>
#include <cmath>

namespace zivo::delivery {

void ScaleDownRow::add(QWidget* child, std::function<void(double)> setScale) {
    child->setParent(this);
    items_.push_back({child, std::move(setScale)});
    updateGeometry();
}

QSizeF ScaleDownRow::natural() const {
    double width = 0, height = 0;
    for (const Item& item : items_) {
        const QSize size = item.child->sizeHint();
        width += size.width();
        height = std::max(height, double(size.height()));
    }
    if (items_.size() > 1) width += gap_ * double(items_.size() - 1);
    return {width, height};
}

double ScaleDownRow::scaleFor(double width) const {
    const double wanted = natural().width();
    // 400 wanted in 300 gives 0.75; a negative width gives 0, and an empty row stays at 1 without
    // dividing by zero.
    return wanted > width && wanted > 0 ? std::max(0.0, width) / wanted : 1.0;
}

QSize ScaleDownRow::sizeHint() const {
    const QSizeF size = natural();
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

int ScaleDownRow::heightForWidth(int width) const {
    return int(std::ceil(natural().height() * scaleFor(width)));
}

void ScaleDownRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scale_ = scaleFor(width());
    const QSizeF size = natural();
    // Zero once the row is shrunk, since the scaled row then fills the width.
    double x = (width() - size.width() * scale_) / 2;
    for (const Item& item : items_) {
        const QSizeF own = item.child->sizeHint();
        const QRectF box(x, (size.height() - own.height()) * scale_ / 2, own.width() * scale_, own.height() * scale_);
        // Never narrower than the scaled label needs: rounding up keeps it whole.
        item.child->setGeometry(int(std::floor(box.x())), int(std::floor(box.y())), int(std::ceil(box.width())),
                                int(std::ceil(box.height())));
        if (item.setScale) item.setScale(scale_);
        x += (own.width() + gap_) * scale_;
    }
}

}  // namespace zivo::delivery
