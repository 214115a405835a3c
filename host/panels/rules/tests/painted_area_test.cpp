/*
 * Checks the alpha scan on small pictures written as text, one character per pixel, which
 * `picture` turns into images. Two tests compare rects with exact lists, so the order and the
 * banding count as well as the covered pixels. The third repaints part of a picture and compares
 * the partial rescan with a full one, first as lists and then as regions.
 */
#include "host/panels/rules/painted_area.h"

#include <gtest/gtest.h>

#include <QRegion>
#include <QStringList>

using namespace zivo::host;

namespace {

// '#' opaque, '+' at the least alpha shown, '-' just under it, '.' clear.
QImage picture(const QStringList& rows) {
    // Needs at least one row, and rows as long as the first, since each is read over the full
    // image width.
    QImage image(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()),
                 QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QChar c = rows[y][x];
            const int alpha = c == u'#'   ? 255
                              : c == u'+' ? painted_area::shownAlpha
                              : c == u'-' ? painted_area::shownAlpha - 1
                                          : 0;
            // setPixel stores the value as given, so the colour is premultiplied here to suit the
            // format. That leaves alpha alone: '+' stays at 128 and '-' at 127, one on each side
            // of the threshold.
            image.setPixel(x, y, qPremultiply(qRgba(200, 40, 40, alpha)));
        }
    }
    return image;
}

}  // namespace

TEST(PaintedArea, RectanglesCoverExactlyTheShownPixelsInBands) {
    // The area {1,1 2x5} runs past the bottom of a picture three rows high; clipping leaves rows 1
    // and 2, hence the expected {1,1 2x2}.
    const struct {
        const char* name;
        QStringList rows;
        QRect area;  // empty: the whole image
        std::vector<QRect> expected;
    } cases[] = {
        {"nothing painted", {"....", "...."}, {}, {}},
        {"faint pixels stay out, the least shown alpha counts", {"--+-", "-...", ".-.."}, {}, {QRect(2, 0, 1, 1)}},
        {"rows painted alike make one band", {"....", ".##.", ".##.", "...."}, {}, {QRect(1, 1, 2, 2)}},
        {"two runs in a row, then a band of one",
         {"#..#", "#..#", "####"},
         {},
         {QRect(0, 0, 1, 2), QRect(3, 0, 1, 2), QRect(0, 2, 4, 1)}},
        {"only the area counts, in the image's pixels",
         {"####", "####", "####"},
         QRect(1, 1, 2, 5),
         {QRect(1, 1, 2, 2)}},
        {"an area off the image", {"##"}, QRect(5, 5, 2, 2), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = picture(c.rows);
        // The area off the image is not itself empty, so it reaches rects and is clipped to
        // nothing there.
        EXPECT_EQ(painted_area::rects(image, c.area.isEmpty() ? image.rect() : c.area), c.expected);
    }
}

TEST(PaintedArea, OtherFormatsAreReadByTheirAlpha) {
    // This format has alpha but is not one that rects reads directly, so it covers the conversion.
    // The RGB32 image below has no alpha channel and comes back whole without a scan.
    QImage straight = picture({"#..", "..."}).convertToFormat(QImage::Format_RGBA8888);
    EXPECT_EQ(painted_area::rects(straight, straight.rect()), std::vector<QRect>{QRect(0, 0, 1, 1)});
    QImage opaque(3, 2, QImage::Format_RGB32);
    opaque.fill(Qt::black);
    EXPECT_EQ(painted_area::rects(opaque, opaque.rect()), std::vector<QRect>{QRect(0, 0, 3, 2)});
}

// A repaint looked at only where it happened gives the area a whole look
// would, in the one list of rectangles that area has.
TEST(PaintedArea, ARescanOfTheRepaintedPartGivesTheWholeArea) {
    // Two squares that share row 2, so the rows fall into three bands and a change to one square
    // also alters the banding around the other.
    const QStringList before{"........", ".##.....", ".##..##.", ".....##.", "........"};
    // Each `after` may differ from `before` only inside `repainted`; a change outside it would not
    // be seen by the rescan.
    const struct {
        const char* name;
        QStringList after;
        QRect repainted;
    } cases[] = {
        {"nothing changed", before, QRect(0, 0, 3, 3)},
        {"one shape moved within the repaint",
         {"........", "..##....", "..##.##.", ".....##.", "........"},
         QRect(0, 0, 4, 4)},
        {"a shape gone", {"........", "........", ".....##.", ".....##.", "........"}, QRect(1, 1, 2, 2)},
        {"a shape grown across the other's rows",
         {"........", ".###....", ".###.##.", ".###.##.", "........"},
         QRect(0, 0, 4, 5)},
        {"a repaint beyond the image",
         {"........", "........", ".....##.", ".....###", "......##"},
         QRect(0, 0, 20, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage old = picture(before);
        const QImage image = picture(c.after);
        const std::vector<QRect> rescanned =
            painted_area::rescanned(painted_area::rects(old, old.rect()), image, c.repainted);
        // With nothing known before and the whole image repainted this is a full scan. It passes
        // through QRegion as well, so the two lists can be compared directly.
        const std::vector<QRect> whole = painted_area::rescanned({}, image, image.rect());
        EXPECT_EQ(rescanned, whole);
        QRegion expected;
        // Adds the plain scan's rectangles one at a time, which checks the covered area without
        // relying on setRects.
        for (const QRect& r : painted_area::rects(image, image.rect())) expected += r;
        QRegion got;
        for (const QRect& r : rescanned) got += r;
        EXPECT_EQ(got, expected);
    }
}
