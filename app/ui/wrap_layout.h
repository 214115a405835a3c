#pragma once

#include <QLayout>
#include <QList>

namespace zivo::ui {

// Lays its items out left to right and wraps onto a new row when the width
// runs out, as chips and button rows do, so they fit a narrow window; each
// row centred or at the start, its items centred on the row's height. Hidden
// items take no room.
class WrapLayout : public QLayout {
public:
    explicit WrapLayout(QWidget* parent = nullptr, int spacing = 8, bool centred = false);
    ~WrapLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;

    // Removes and deletes every item and its widget.
    void clear();
    // The items after a row's first keep to the row's end, as buttons beside
    // a title do.
    void setTrailingAtEnd(bool atEnd) { trailingAtEnd_ = atEnd; }

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int gap_;
    bool centred_;
    bool trailingAtEnd_ = false;
};

}  // namespace zivo::ui
