/*
 * Lays items out left to right and starts a new row when the next one no longer fits. Measuring
 * and placing go through the same arrange pass, so the height answered for a width matches the
 * rows later set in that width. The layout owns its items until takeAt hands one back.
 */
#include "app/delivery/views/centred_wrap_layout.h"

#include <QWidget>

#include <algorithm>

namespace zivo::delivery {

CentredWrapLayout::CentredWrapLayout(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

CentredWrapLayout::~CentredWrapLayout() {
    for (QLayoutItem* item : items_) delete item;
}

void CentredWrapLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
}

QLayoutItem* CentredWrapLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[std::size_t(index)] : nullptr;
}

// Ownership passes to the caller, as the destructor deletes just what is still in the list.
QLayoutItem* CentredWrapLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[std::size_t(index)];
    items_.erase(items_.begin() + index);
    return item;
}

// The preferred size is a single row of the non-empty items, with wrapping left to heightForWidth.
QSize CentredWrapLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        width += (width > 0 ? gap_ : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    return {width, height};
}

// Wide and tall enough for the largest single item, since rows can shrink to one item each.
QSize CentredWrapLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->sizeHint());
    return size;
}

int CentredWrapLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

void CentredWrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int CentredWrapLayout::arrange(const QRect& rect, bool apply) const {
    std::vector<QLayoutItem*> row;
    int top = rect.top();
    int used = 0;
    // Places or measures the collected row, then moves top past it. The gap is added to top but
    // not to used, so the last row leaves no trailing gap in the height.
    const auto placeRow = [&] {
        if (row.empty()) return;
        int width = 0;
        int height = 0;
        for (const QLayoutItem* item : row) {
            width += (width > 0 ? gap_ : 0) + item->sizeHint().width();
            height = std::max(height, item->sizeHint().height());
        }
        if (apply) {
            // A row wider than the rect starts at its left edge rather than left of it.
            int x = rect.left() + std::max(0, (rect.width() - width) / 2);
            for (QLayoutItem* item : row) {
                const QSize size = item->sizeHint();
                item->setGeometry(QRect(QPoint(x, top + (height - size.height()) / 2), size));
                x += size.width() + gap_;
            }
        }
        used = top + height - rect.top();
        top += height + gap_;
        row.clear();
    };
    int rowWidth = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const int width = item->sizeHint().width();
        // With gap 10 and width 100, three items of 40 give 90 for two, and the third would make
        // 140, so it wraps; the first row then starts at x 5. An item wider than the rect still
        // gets a row, because an empty row takes it unchecked.
        if (!row.empty() && rowWidth + gap_ + width > rect.width()) {
            placeRow();
            rowWidth = 0;
        }
        rowWidth += (row.empty() ? 0 : gap_) + width;
        row.push_back(item);
    }
    // The loop places a row only when the next item overflows it, so the last one is still waiting
    // here.
    placeRow();
    return used;
}

}  // namespace zivo::delivery
