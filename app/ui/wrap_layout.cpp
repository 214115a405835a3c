/*
 * Places items in rows and measures the height those rows take, both through `arrange`.
 * `heightForWidth` runs it without moving anything and `setGeometry` runs it to place the items,
 * so both use the same wrapping. The destructor deletes the items but leaves their widgets alone,
 * which `clear` does not.
 */
#include "app/ui/wrap_layout.h"

#include <QWidget>

namespace zivo::ui {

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

void WrapLayout::clear() {
    while (QLayoutItem* item = takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // `deleteLater` waits for the event loop, so without the hide the old widget would
            // stay on screen until then.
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

QSize WrapLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    return size;
}

int WrapLayout::arrange(const QRect& rect, bool apply) const {
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) shown.append(item);
    }
    int y = rect.y();
    int i = 0;
    while (i < shown.size()) {
        // One row: as many items as fit, at least one.
        int rowWidth = 0;
        int rowHeight = 0;
        int end = i;
        while (end < shown.size()) {
            const QSize hint = shown[end]->sizeHint();
            const int width = std::min(hint.width(), rect.width());
            const int next = rowWidth == 0 ? width : rowWidth + gap_ + width;
            if (end > i && next > rect.width()) break;
            rowWidth = next;
            rowHeight = std::max(rowHeight, hint.height());
            ++end;
        }
        if (apply) {
            int x = rect.x() + (centred_ ? (rect.width() - rowWidth) / 2 : 0);
            for (int k = i; k < end; ++k) {
                const QSize hint = shown[k]->sizeHint();
                const int width = std::min(hint.width(), rect.width());
                // Moving x once shifts the later items too: with width 300, gap 8 and items of
                // 100, 50 and 50, the row takes 216, so the second starts at 108 + 84 = 192 and
                // the third ends at 300.
                if (trailingAtEnd_ && k == i + 1) x += rect.width() - rowWidth;
                shown[k]->setGeometry(QRect(x, y + (rowHeight - hint.height()) / 2, width, hint.height()));
                x += width + gap_;
            }
        }
        y += rowHeight + gap_;
        i = end;
    }
    // Drops the gap added after the last row: two rows of 30 with gap 8 give 76 - 8 = 68.
    return shown.isEmpty() ? 0 : y - gap_ - rect.y();
}

}  // namespace zivo::ui
