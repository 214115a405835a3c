#pragma once

#include <QLayout>

#include <vector>

namespace zivo::delivery {

// Widgets side by side at their preferred sizes, wrapped onto as many rows as
// the width needs, each row centred; one spacing between neighbours and
// between rows.
class CentredWrapLayout : public QLayout {
public:
    explicit CentredWrapLayout(int spacing, QWidget* parent = nullptr);
    ~CentredWrapLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `rect` (or only measures); the height used.
    int arrange(const QRect& rect, bool apply) const;

    int gap_;
    std::vector<QLayoutItem*> items_;
};

}  // namespace zivo::delivery
