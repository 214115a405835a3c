#include "app/window/paint_cache.h"

#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace zivo::window {
namespace {

// A widget that paints a filled rectangle through the cache and counts how
// often the drawing itself runs.
class CountingWidget final : public QWidget {
public:
    CountingWidget() {
        setAttribute(Qt::WA_TranslucentBackground);
        resize(40, 30);
    }
    PaintCache cache;
    int draws = 0;
    QColor colour = Qt::red;

protected:
    void paintEvent(QPaintEvent*) override {
        cache.paint(*this, [this](QPainter& painter) {
            ++draws;
            painter.fillRect(QRectF(0, 0, 20, 30), colour);
        });
    }
};

QRgb pixelAt(QWidget& widget, QPoint point) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.pixel(point);
}

TEST(PaintCacheTest, DrawsOnceUntilInvalidatedOrResized) {
    zivo::testing::ensureQtApp();
    CountingWidget widget;
    EXPECT_EQ(pixelAt(widget, {5, 5}), QColor(Qt::red).rgba());
    EXPECT_EQ(qAlpha(pixelAt(widget, {30, 5})), 0);
    EXPECT_EQ(widget.draws, 1);

    // A repaint without a change copies what was drawn.
    widget.colour = Qt::blue;
    EXPECT_EQ(pixelAt(widget, {5, 5}), QColor(Qt::red).rgba());
    EXPECT_EQ(widget.draws, 1);

    widget.cache.invalidate();
    EXPECT_EQ(pixelAt(widget, {5, 5}), QColor(Qt::blue).rgba());
    EXPECT_EQ(widget.draws, 2);

    // Drawn again onto the same pixels, nothing of the last drawing stays.
    widget.colour = Qt::transparent;
    widget.cache.invalidate();
    EXPECT_EQ(qAlpha(pixelAt(widget, {5, 5})), 0);
    EXPECT_EQ(widget.draws, 3);

    widget.resize(50, 30);
    pixelAt(widget, {5, 5});
    EXPECT_EQ(widget.draws, 4);
}

}  // namespace
}  // namespace zivo::window
