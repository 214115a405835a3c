/*
 * Checks what the window payload readers accept and where they limit it: the outline and inset of
 * a shape, button rectangles, the canvas size and the always-on-top flag. Shape and ButtonRects
 * give a value for any input tried here, with an empty list when nothing is usable, while
 * CanvasSize gives nullopt. In the shape tables a null value marks a key to be left out of the
 * map.
 */
#include "channels/window_payloads.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zivo::engine;
using namespace zivo::channels::window;

// The outline is read whole or not at all: one Boolean or text among the numbers empties it. Typed
// lists of 32-bit reals or of integers are refused although they hold numbers; only the 64-bit
// real list and the general list are read.
TEST(WindowPayloads, ShapeOutlineAcceptsFloat64ListsAndNumberListsOnly) {
    const struct {
        const char* name;
        EncodableValue points;
        std::vector<double> expected;
    } cases[] = {
        {"float64 list", std::vector<double>{1, 2, 3, 4}, {1, 2, 3, 4}},
        {"list of numbers", EncodableList{1, std::int64_t{2}, 3.5}, {1, 2, 3.5}},
        {"float32 list", std::vector<float>{1, 2, 3, 4}, {}},
        {"int32 list", std::vector<std::int32_t>{1, 2, 3, 4}, {}},
        {"int64 list", std::vector<std::int64_t>{1, 2}, {}},
        {"list with a bool", EncodableList{1, true, 3}, {}},
        {"list with a string", EncodableList{1, QStringLiteral("2")}, {}},
        {"string", QStringLiteral("1,2,3"), {}},
        {"missing", EncodableValue(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EncodableMap map;
        // Skips the key altogether, so the "missing" row tests an absent entry and not one that
        // holds null.
        if (!c.points.isNull()) {
            map.set(QStringLiteral("points"), c.points);
        }
        EXPECT_EQ(Shape::fromValue(map).values, c.expected);
    }
    EXPECT_TRUE(Shape::fromValue(QStringLiteral("not a map")).values.empty());
}

TEST(WindowPayloads, ShapeOutlineIsCutAt8000Values) {
    // Two values more than the limit. Each value equals its index, so a last value of 7999 shows
    // that the end was cut off and not the beginning.
    std::vector<double> values(8002);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<double>(i);
    }
    const auto shape = Shape::fromValue(EncodableMap{{"points", values}});
    ASSERT_EQ(shape.values.size(), 8000u);
    EXPECT_EQ(shape.values.back(), 7999);
}

// Finite numbers are clamped to the range 0 to 40: -5 becomes 0 and 100 becomes 40. Infinity is
// not clamped to 40 but treated like a missing or wrong value, which gives 2.
TEST(WindowPayloads, InsetIsLimitedAndDefaultsToTwo) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        EncodableValue inset;
        double expected;
    } cases[] = {
        {"negative", -5.0, 0},  {"too large", 100, 40},
        {"in range", 7.5, 7.5}, {"missing", EncodableValue(), 2},
        {"infinite", inf, 2},   {"string", QStringLiteral("3"), 2},
        {"bool", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The outline is empty here, which shows that the inset is read independently of it.
        EncodableMap map{{"points", std::vector<double>{}}};
        if (!c.inset.isNull()) {
            map.set(QStringLiteral("inset"), c.inset);
        }
        EXPECT_EQ(Shape::fromValue(map).inset, c.expected);
    }
}

// Both sides must be greater than zero, so a zero width is refused like a negative one. Integers
// and reals are both welcome, but a text or a Boolean is not converted, and a list of two numbers
// does not stand in for the map.
TEST(WindowPayloads, CanvasSizeNeedsTwoPositiveFiniteNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        EncodableValue arguments;
        bool valid;
    } cases[] = {
        {"doubles", EncodableMap{{"width", 800.0}, {"height", 600.0}}, true},
        {"integers", EncodableMap{{"width", 800}, {"height", std::int64_t{600}}}, true},
        {"zero width", EncodableMap{{"width", 0}, {"height", 600}}, false},
        {"negative", EncodableMap{{"width", -1.0}, {"height", 600}}, false},
        {"string", EncodableMap{{"width", QStringLiteral("800")}, {"height", 600}}, false},
        {"missing height", EncodableMap{{"width", 800}}, false},
        {"nan", EncodableMap{{"width", nan}, {"height", 600}}, false},
        {"bool", EncodableMap{{"width", true}, {"height", 600}}, false},
        {"not a map", EncodableList{800, 600}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanvasSize::fromValue(c.arguments).has_value(), c.valid);
    }
}

TEST(WindowPayloads, AlwaysOnTopReadsBoolsAndNonZeroNumbers) {
    EXPECT_TRUE(alwaysOnTopFromValue(true));
    EXPECT_FALSE(alwaysOnTopFromValue(false));
    EXPECT_TRUE(alwaysOnTopFromValue(2));
    EXPECT_TRUE(alwaysOnTopFromValue(-0.5));
    EXPECT_FALSE(alwaysOnTopFromValue(0));
    EXPECT_FALSE(alwaysOnTopFromValue(QStringLiteral("true")));
    EXPECT_FALSE(alwaysOnTopFromValue(EncodableValue()));
}

TEST(WindowPayloads, ShapeButtonsAndCanvasSizeReadBackWhatTheyWrote) {
    // The inset differs from the default of 2, so a writer that lost it would fail the comparison.
    const Shape shape{{1, 2, 3.5, 4}, 6};
    EXPECT_EQ(Shape::fromValue(shape.toMap()), shape);
    const ButtonRects buttons{{QRectF(900, 560, 32, 32), QRectF(-1.5, 2, 3, 4)}};
    EXPECT_EQ(ButtonRects::fromValue(buttons.toMap()), buttons);
    const CanvasSize size{320, 240.5};
    EXPECT_EQ(CanvasSize::fromValue(size.toMap()), size);
}

// In contrast to the shape outline, a bad entry costs only itself: the text and the map with only
// an `x` disappear, and the other two rectangles keep their order.
TEST(WindowPayloads, ButtonRectsKeepOnlyCompleteRectanglesInTheirOrder) {
    const EncodableMap map{
        {"rects", EncodableList{EncodableMap{{"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}}, "junk", EncodableMap{{"x", 1}},
                                EncodableMap{{"x", 5.5}, {"y", 6}, {"w", 7}, {"h", 8}}}}};
    EXPECT_EQ(ButtonRects::fromValue(map).rects, (std::vector<QRectF>{QRectF(1, 2, 3, 4), QRectF(5.5, 6, 7, 8)}));
    EXPECT_TRUE(ButtonRects::fromValue(EncodableMap{{"rects", "none"}}).rects.empty());
    EXPECT_TRUE(ButtonRects::fromValue(QStringLiteral("not a map")).rects.empty());
}
