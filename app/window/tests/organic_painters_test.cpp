#include "app/window/organic_painters.h"
#include "app/ui/soft_shape.h"
#include "app/window/organic_window_state.h"
#include "app/window/outline/blob_builder.h"
#include "app/window/tests/fake_window_shell.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zivo::window {

using ui::blurMask;
namespace {

using testing::FakeTicker;
using testing::FakeWindowShell;

QImage canvas(QSize size, double dpr = 1) {
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

int alphaAt(const QImage& image, QPointF point) {
    const QPoint p = (point * image.devicePixelRatio()).toPoint();
    return qAlpha(image.pixel(p));
}

bool allTransparent(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) return false;
        }
    }
    return true;
}

// The whole window, fully open, on its own canvas.
OrganicFrame openWindowFrame(QSizeF size) {
    FakeWindowShell shell;
    FakeTicker ticker;
    OrganicWindowState state(shell, ticker, {});
    state.mount();
    state.setCanvasSize(size);
    state.jumpOpenTo(1);
    return state.frame();
}

OrganicFrame circleFrame(double radius, QPointF centre = {200, 200}) {
    BlobBuilder builder;
    OrganicFrame frame;
    frame.geometry = builder.build(std::vector<Lobe>{Lobe{centre, radius, radius, 2}});
    return frame;
}

TEST(OrganicPaintersTest, NothingOutsideTheBlobButItsSoftShadowAndGlow) {
    const OrganicFrame frame = openWindowFrame({1100, 760});
    for (const double dpr : {1.0, 2.0}) {
        QImage image = canvas({1100, 760}, dpr);
        QPainter painter(&image);
        paintOrganicBody(painter, frame);
        paintOrganicEdge(painter, frame);
        painter.end();
        const QRectF bounds = frame.geometry.bounds;
        // The soft parts reach about 3 sigmas (45 points) and the shadow's offset past the outline.
        for (const QPointF p :
             {QPointF(2, 2), QPointF(1098, 2), QPointF(2, 758), QPointF(1098, 758),
              QPointF(bounds.left() - 60, bounds.center().y()), QPointF(bounds.center().x(), bounds.top() - 60)}) {
            EXPECT_EQ(alphaAt(image, p), 0) << p.x() << "," << p.y() << " at " << dpr;
        }
        // Inside, the translucent body; just outside, a faint glow only.
        EXPECT_GT(alphaAt(image, bounds.center()), 120);
        const auto top = std::min_element(frame.geometry.points.begin(), frame.geometry.points.end(),
                                          [](QPointF a, QPointF b) { return a.y() < b.y(); });
        const int glow = alphaAt(image, *top - QPointF(0, 4));
        EXPECT_GT(glow, 0);
        EXPECT_LT(glow, 80);
    }
}

TEST(OrganicPaintersTest, AnEmptyOutlinePaintsNothing) {
    OrganicFrame frame;
    frame.corePath.addEllipse(QPointF(50, 50), 30, 30);
    frame.reveal = 1;
    frame.edgeStrength = 1;
    QImage image = canvas({100, 100});
    QPainter painter(&image);
    paintOrganicBody(painter, frame);
    paintOrganicEdge(painter, frame);
    painter.end();
    EXPECT_TRUE(allTransparent(image));
}

TEST(OrganicPaintersTest, SoftPartsScaleWithTheBlob) {
    OrganicFrame frame = circleFrame(65);  // 130 points across: k = 0.5
    const OrganicBodyStyle style = organicBodyStyle(frame);
    EXPECT_NEAR(style.k, 0.5, 1e-3);
    EXPECT_NEAR(style.shadowOffset, 3, 0.01);
    EXPECT_NEAR(style.shadowSigma, 5.5, 0.01);
    EXPECT_NEAR(style.glowSigma, 7.5, 0.01);

    frame.flashGlow = 0.6;
    const OrganicBodyStyle flashing = organicBodyStyle(frame);
    const ui::FrameColours& light = ui::ZivoTheme::light().frame;
    EXPECT_NEAR(flashing.glow.alphaF(), std::min(qAlpha(light.outerGlow) / 255.0 * 1.84, 1.0), 0.01);
    EXPECT_NEAR(flashing.rim.alphaF(), std::min(qAlpha(light.rim) / 255.0 * 1.24, 1.0), 0.01);

    // The shadow falls below: more of it under the blob than over it.
    frame.flashGlow = 0;
    frame.colours = &ui::ZivoTheme::dark().frame;
    QImage image = canvas({400, 400});
    QPainter painter(&image);
    paintOrganicBody(painter, frame);
    painter.end();
    EXPECT_GT(alphaAt(image, {200, 200 + 65 + 6}), alphaAt(image, {200, 200 - 65 - 6}));
}

TEST(OrganicPaintersTest, TheInnerGlowNeedsTheWindowOpen) {
    OrganicFrame frame = circleFrame(100);
    BlobBuilder builder;
    frame.corePath = builder.build(std::vector<Lobe>{Lobe{{200, 200}, 93, 93, 2}}, {.outlinePoints = 120}).path;
    const auto render = [&](double reveal) {
        frame.reveal = reveal;
        QImage image = canvas({400, 400});
        QPainter painter(&image);
        paintOrganicBody(painter, frame);
        return image;
    };
    const QImage hidden = render(0), shown = render(1);
    // The core's near-white lightens the body's middle.
    EXPECT_GT(qRed(shown.pixel(200, 200)), qRed(hidden.pixel(200, 200)) + 20);
}

// The inner glow is kept between paints: a frame with another core or
// another palette must show its own glow, not the one kept for the frame
// painted before it (the light palette's glow lightens, the dark one's
// darkens).
TEST(OrganicPaintersTest, TheKeptInnerGlowFollowsItsCoreAndPalette) {
    BlobBuilder builder;
    const auto core = [&](QPointF centre, double radius) {
        return builder.build(std::vector<Lobe>{Lobe{centre, radius, radius, 2}}, {.outlinePoints = 120}).path;
    };
    OrganicFrame first = circleFrame(150);
    first.corePath = core({200, 200}, 60);
    first.reveal = 1;
    struct Case {
        const char* name;
        QPainterPath corePath;
        const ui::FrameColours* palette;
        QPoint probe;
        int lighter;
    };
    const Case cases[] = {{"another core", core({110, 200}, 40), &ui::ZivoTheme::light().frame, {90, 200}, 1},
                          {"another palette", first.corePath, &ui::ZivoTheme::dark().frame, {200, 200}, -1}};
    const auto redAt = [](const OrganicFrame& frame, QPoint probe) {
        QImage image = canvas({400, 400});
        QPainter painter(&image);
        paintOrganicBody(painter, frame);
        painter.end();
        return qRed(image.pixel(probe));
    };
    for (const Case& c : cases) {
        OrganicFrame second = first;
        second.corePath = c.corePath;
        second.colours = c.palette;
        second.reveal = 0;
        const int without = redAt(second, c.probe);
        redAt(first, c.probe);
        second.reveal = 1;
        EXPECT_GT(c.lighter * (redAt(second, c.probe) - without), 10) << c.name;
    }
}

// A painter that cannot draw straight into its device's pixels (here a
// pixmap's) draws the same body and edge through its own fills.
TEST(OrganicPaintersTest, APixmapGetsTheSamePictureAsAnImage) {
    const OrganicFrame frame = openWindowFrame({500, 360});
    QImage image = canvas({500, 360});
    {
        QPainter painter(&image);
        paintOrganicBody(painter, frame);
        paintOrganicEdge(painter, frame);
    }
    QPixmap pixmap(500, 360);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paintOrganicBody(painter, frame);
        paintOrganicEdge(painter, frame);
    }
    const QImage drawn = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    long total = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = image.pixel(x, y), b = drawn.pixel(x, y);
            for (const int shift : {0, 8, 16, 24}) {
                const int d = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
                largest = std::max(largest, d);
                total += d;
            }
        }
    }
    // Rounding apart, only the antialiased rims may differ a little.
    EXPECT_LE(largest, 40);
    EXPECT_LT(double(total) / (4.0 * image.width() * image.height()), 0.5);
}

// The orb's ball is kept between paints: an orb of another size or place
// must show its own ball, not the one kept from the paint before.
TEST(OrbPainterTest, TheKeptBallFollowsTheOrb) {
    OrganicFrame frame = circleFrame(150);
    const auto paint = [&](const QRectF& square) {
        QImage image = canvas({300, 300}, 2);
        QPainter painter(&image);
        paintOrb(painter, square, frame);
        return image;
    };
    const QRectF small(40.25, 60.5, 70, 70), large(150, 120, 120, 120);
    paint(small);
    const QImage smallAgain = paint(small);
    const QImage largeAfterSmall = paint(large);
    paint(large);
    EXPECT_EQ(paint(large), largeAfterSmall);
    EXPECT_EQ(paint(small), smallAgain);
    EXPECT_EQ(alphaAt(largeAfterSmall, small.center()), 0);
    EXPECT_EQ(alphaAt(largeAfterSmall, large.center()), 255);
    // A move by part of a pixel moves the ball with it.
    const QImage nudged = paint(small.translated(0.25, 0));
    EXPECT_NE(nudged, smallAgain);
}

TEST(OrbPainterTest, TooSmallAnOrbPaintsNothing) {
    OrganicFrame frame;
    QImage image = canvas({10, 10});
    QPainter painter(&image);
    paintOrb(painter, QRectF(4, 4, 2, 2), frame);
    painter.end();
    EXPECT_TRUE(allTransparent(image));
    EXPECT_NEAR(orbRadius(QRectF(0, 0, 40, 40)), 13.79, 0.01);
    EXPECT_NEAR(1.2 * orbRadius(QRectF(0, 0, 40, 40)), 16.55, 0.01);
}

TEST(OrbPainterTest, TheThinkingArcIsBrightAtItsHead) {
    OrganicFrame frame;
    frame.motionState = ZivoVoiceState::processing;
    frame.clock = 0.1;
    const QRectF square(0, 0, 290, 290);  // radius 100, ring 120
    QImage image = canvas({290, 290});
    QPainter painter(&image);
    paintOrb(painter, square, frame);
    painter.end();
    const double theta = 0.85 * 2 * std::numbers::pi * frame.clock;
    const auto onRing = [&](double angle) { return QPointF(145 + 120 * std::cos(angle), 145 + 120 * std::sin(angle)); };
    const int head = qAlpha(image.pixel(onRing(theta + 1.85).toPoint()));
    const int tail = qAlpha(image.pixel(onRing(theta + 0.1).toPoint()));
    const int beyond = qAlpha(image.pixel(onRing(theta + 3).toPoint()));
    EXPECT_GT(head, 200);
    EXPECT_LT(tail, head / 2);
    EXPECT_GT(beyond, 0);  // the faint full ring
    EXPECT_LT(beyond, tail + 40);
}

// The ring is laid in an image of device pixels of its own and then drawn:
// it must land where the circle is, at each pixel ratio.
TEST(OrbPainterTest, TheRingLiesOnItsCircle) {
    struct Case {
        const char* name;
        ZivoVoiceState state;
        double dpr;
        double radius;  // of the ring, for an orb radius of 100
    };
    const double listening = (1 + 0.07 * 0.6) * 120;  // at a clock of 0: no sway
    const Case cases[] = {{"idle", ZivoVoiceState::idle, 1, 120},
                          {"idle at ratio 2", ZivoVoiceState::idle, 2, 120},
                          {"listening", ZivoVoiceState::listening, 1, listening},
                          {"listening at ratio 2", ZivoVoiceState::listening, 2, listening}};
    for (const Case& c : cases) {
        OrganicFrame frame;
        frame.motionState = c.state;
        frame.smoothedLevel = 0.6;
        frame.clock = 0;
        QImage image = canvas({290, 290}, c.dpr);
        QPainter painter(&image);
        paintOrb(painter, QRectF(0, 0, 290, 290), frame);
        painter.end();
        // Along a ray from the centre, the middle of the most opaque pixels
        // past the ball and its glow's brightest part.
        int most = -1, first = 0, last = 0;
        const int row = int(145.3 * c.dpr);
        for (int x = int(255 * c.dpr); x < int(285 * c.dpr); ++x) {
            const int alpha = qAlpha(image.pixel(x, row));
            if (alpha > most) {
                most = alpha;
                first = x;
            }
            if (alpha == most) last = x;
        }
        const double brightest = (first + last + 1) / 2.0 / c.dpr - 145;
        EXPECT_NEAR(brightest, c.radius, 0.6) << c.name;
    }
}

TEST(SoftShapeTest, BlurSpreadsAPointAndKeepsItsWeight) {
    QImage image(41, 41, QImage::Format_Alpha8);
    image.fill(0);
    for (int y = 15; y < 26; ++y) {
        for (int x = 15; x < 26; ++x) image.scanLine(y)[x] = 255;
    }
    const QImage before = image;
    blurMask(image, 0);
    EXPECT_EQ(image, before);
    blurMask(image, 3);
    long total = 0;
    for (int y = 0; y < 41; ++y) {
        for (int x = 0; x < 41; ++x) total += image.scanLine(y)[x];
    }
    EXPECT_NEAR(double(total), 121.0 * 255, 121.0 * 255 * 0.05);
    EXPECT_LT(image.scanLine(20)[20], 255);
    EXPECT_GT(image.scanLine(20)[12], 0);
    EXPECT_EQ(image.scanLine(0)[0], 0);
}

// Rows and columns are blurred by separate code: a mask and its transpose
// must blur alike, but for the rounding between the two axes.
TEST(SoftShapeTest, BlurTreatsRowsAndColumnsAlike) {
    QImage mask(37, 23, QImage::Format_Alpha8);
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) mask.scanLine(y)[x] = (x * 7 + y * 13) % 5 == 0 || x < 3 ? 255 : 0;
    }
    QImage transposed(mask.height(), mask.width(), QImage::Format_Alpha8);
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) transposed.scanLine(x)[y] = mask.constScanLine(y)[x];
    }
    for (const double sigma : {1.0, 2.5, 9.0}) {
        QImage a = mask, b = transposed;
        blurMask(a, sigma);
        blurMask(b, sigma);
        for (int y = 0; y < mask.height(); ++y) {
            for (int x = 0; x < mask.width(); ++x)
                ASSERT_NEAR(a.constScanLine(y)[x], b.constScanLine(x)[y], 1) << sigma << " at " << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace zivo::window
