/*
 * Caps its child's width, centres it across and sets it at the top. Size queries pass on the
 * child's hints with the width capped, while resizes and layout requests place the child again. If
 * the child is deleted, the QPointer becomes null and the hints turn empty.
 */
#include "app/ui/content_width.h"

#include <QEvent>

namespace zivo::ui {

ContentWidth::ContentWidth(QWidget* child, int maxWidth, QWidget* parent)
    : QWidget(parent), child_(child), maxWidth_(maxWidth) {
    child->setParent(this);
    // The child's vertical policy is copied once, here; a later change to it is not followed.
    setSizePolicy(QSizePolicy::Expanding, child->sizePolicy().verticalPolicy());
}

QSize ContentWidth::sizeHint() const {
    if (!child_) return {};
    const QSize hint = child_->sizeHint();
    return {childWidth(hint.width()), hint.height()};
}

QSize ContentWidth::minimumSizeHint() const {
    if (!child_) return {};
    const QSize hint = child_->minimumSizeHint();
    return {childWidth(hint.width()), hint.height()};
}

int ContentWidth::heightForWidth(int width) const {
    // -1 is Qt's answer for "height does not depend on width".
    return child_ ? child_->heightForWidth(childWidth(width)) : -1;
}

bool ContentWidth::event(QEvent* event) {
    // The child's size hint changed (polished, new content): ask for room
    // again and place it anew.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        placeChild();
    }
    return QWidget::event(event);
}

void ContentWidth::resizeEvent(QResizeEvent*) {
    placeChild();
}

void ContentWidth::placeChild() {
    if (!child_) return;
    const int w = childWidth(width());
    const int h = child_->hasHeightForWidth() ? std::max(child_->heightForWidth(w), 0) : height();
    // 1000 wide with a maximum of 600 puts the child at x = 200. Its minimum height is respected,
    // but never beyond this widget's own height.
    child_->setGeometry((width() - w) / 2, 0, w, std::min(std::max(h, child_->minimumSizeHint().height()), height()));
}

}  // namespace zivo::ui
