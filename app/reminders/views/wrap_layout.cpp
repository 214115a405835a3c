/*
 * Lays items out in rows from left to right and starts a new row when the next item would overflow
 * the width. Qt calls setGeometry, which hands the rectangle to arrange; that one routine both
 * measures and places, so a height asked for with apply off matches the rows later drawn. The
 * layout owns its items, and both the destructor and clear drain them through takeAt.
 */
#include "app/reminders/views/wrap_layout.h"

#include <QWidget>

namespace zivo::reminders {

WrapLayout::WrapLayout(QWidget* parent, int spacing, bool centred) : QLayout(parent), gap_(spacing), centred_(centred) {
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* WrapLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// Deleting a layout item leaves its widget alive, so the widget goes separately: hidden at once,
// then deleted from the event loop, which lets a widget's own signal handler lead here.
void WrapLayout::clear() {
    while (QLayoutItem* item = takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    invalidate();
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// The widest and the tallest item set the minimum, since each item may end up alone in a row.
QSize WrapLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    return size;
}

int WrapLayout::arrange(const QRect& rect, bool apply) const {
    int y = rect.y();
    int i = 0;
    while (i < items_.size()) {
        // One row: as many items as fit, at least one.
        int rowWidth = 0;
        int rowHeight = 0;
        int end = i;
        while (end < items_.size()) {
            const QSize hint = items_[end]->sizeHint();
            const int width = std::min(hint.width(), rect.width());
            const int next = rowWidth == 0 ? width : rowWidth + gap_ + width;
            // With width 100, gap 8 and three items 40 wide, next runs 40, 88, 136: the third item
            // wraps, and centring shifts the row by 6. The end > i test guarantees progress even
            // when rect has no width.
            if (end > i && next > rect.width()) break;
            rowWidth = next;
            rowHeight = std::max(rowHeight, hint.height());
            ++end;
        }
        if (apply) {
            int x = rect.x() + (centred_ ? (rect.width() - rowWidth) / 2 : 0);
            for (int k = i; k < end; ++k) {
                const QSize hint = items_[k]->sizeHint();
                const int width = std::min(hint.width(), rect.width());
                items_[k]->setGeometry(QRect(x, y + (rowHeight - hint.height()) / 2, width, hint.height()));
                x += width + gap_;
            }
        }
        y += rowHeight + gap_;
        i = end;
    }
    // The loop adds a gap after the last row too, so it comes off here.
    return items_.isEmpty() ? 0 : y - gap_ - rect.y();
}

}  // namespace zivo::reminders
