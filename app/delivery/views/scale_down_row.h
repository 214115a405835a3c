#pragma once

#include <QWidget>

#include <functional>
#include <vector>

namespace zivo::delivery {

// A centred row of buttons at their own sizes, `gap` apart; when the row is
// wider than the room it has, the whole row is scaled down to fit (the
// buttons' rectangles and their drawing alike), so every label stays whole.
class ScaleDownRow : public QWidget {
    Q_OBJECT
public:
    explicit ScaleDownRow(double gap, QWidget* parent = nullptr) : QWidget(parent), gap_(gap) {}

    // `setScale` tells the child the factor it is drawn at.
    void add(QWidget* child, std::function<void(double)> setScale);
    // The factor of the last layout: 1 when the row fits.
    double scale() const { return scale_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSizeF natural() const;
    double scaleFor(double width) const;

    struct Item {
        QWidget* child;
        std::function<void(double)> setScale;
    };
    double gap_;
    std::vector<Item> items_;
    double scale_ = 1;
};

}  // namespace zivo::delivery
