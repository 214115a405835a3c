#pragma once

#include <QPointer>
#include <QWidget>

namespace zivo::ui {

// Holds one child centred at the top, as wide as the room allows but never
// wider than the maximum.
class ContentWidth : public QWidget {
    Q_OBJECT
public:
    ContentWidth(QWidget* child, int maxWidth, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return child_ && child_->hasHeightForWidth(); }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int childWidth(int width) const { return std::min(width, maxWidth_); }
    void placeChild();

    QPointer<QWidget> child_;
    int maxWidth_;
};

}  // namespace zivo::ui
