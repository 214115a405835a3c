#include "host/services/menu_bar/status_icons.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

using namespace zivo::host;

namespace {

// Alpha of the pixel at (x, y) in points, at two pixels per point.
int alphaAt(const QImage& image, double x, double y) {
    return qAlpha(image.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2)));
}

}  // namespace

TEST(StatusIcons, DrawnShapesHaveTheirSizesHolesAndDot) {
    using status_icon::Symbol;
    const QColor ink(20, 20, 20);
    const auto render = [&](Symbol s, bool dot = false) { return status_icons::render({s, dot}, ink, 2.0); };

    const QImage idle = render(Symbol::idleBars);
    EXPECT_EQ(idle.size(), QSize(36, 36));
    EXPECT_GT(alphaAt(idle, 9.0, 9.0), 200);  // the middle bar
    EXPECT_GT(alphaAt(idle, 9.0, 3.0), 200);  // which is full height
    EXPECT_EQ(alphaAt(idle, 2.5, 3.0), 0);    // the first bar is short
    EXPECT_GT(alphaAt(idle, 2.9, 9.0), 200);
    EXPECT_EQ(alphaAt(idle, 4.5, 9.0), 0);  // a gap between bars

    const QImage active = render(Symbol::activeBars);
    EXPECT_GT(alphaAt(active, 2.0, 9.0), 200);  // the square
    EXPECT_EQ(alphaAt(active, 9.0, 9.0), 0);    // the middle bar is cut out
    EXPECT_EQ(alphaAt(active, 0.3, 0.3), 0);    // rounded corner, outside

    const QImage finished = render(Symbol::finished);
    EXPECT_GT(alphaAt(finished, 4.0, 4.5), 200);
    EXPECT_LT(alphaAt(finished, 7.9, 11.6), 60);  // the tick is cut out

    const QImage working = render(Symbol::working);
    EXPECT_GT(alphaAt(working, 9.0, 9.0), 200);  // the middle dot
    EXPECT_EQ(alphaAt(working, 9.0, 5.0), 0);    // inside the ring

    const QImage dotted = render(Symbol::idleBars, true);
    EXPECT_EQ(dotted.size(), QSize(40, 36));
    const QColor dot = QColor::fromRgba(dotted.pixel(int(16.5 * 2), int(3.5 * 2)));
    EXPECT_EQ(dot.rgb(), status_icons::memoryOrange.rgb());
    EXPECT_GT(alphaAt(dotted, 9.0, 9.0), 200);  // the bars still there
}
