/*
 * Sends calls to the window channel as the app would and checks both the answer and the real main
 * window behind it. Arguments arrive as loosely typed values, so many cases are about wrong types,
 * missing entries and numbers out of range. setShape falls back to an empty outline or a limited
 * inset, whereas setCanvasSize refuses with an error and leaves the window alone. Hiding works
 * only after closing has been announced.
 */
#include "host/runner/tests/host_test_support.h"

#include <gtest/gtest.h>

using namespace zivo::engine;
using namespace zivo::host;
using namespace zivo::host::testing;

namespace {

class WindowMethodHandlerTest : public ::testing::Test, public HostFixture {
protected:
    void SetUp() override { start(); }
};

}  // namespace

TEST_F(WindowMethodHandlerTest, SetShapeStoresTheOutlineAndInset) {
    // An absent inset becomes 2, and a given one is held between 0 and 40: -5 gives 0 and 100
    // gives 40. Lists of float32 or int32 are not read as points and leave an empty outline,
    // though the call still succeeds.
    const struct {
        const char* name;
        EncodableValue arguments;
        std::vector<ScreenPoint> points;
        double inset;
    } cases[] = {
        {"float64 list",
         EncodableMap{{"points", std::vector<double>{0, 0, 10, 0, 5, 8}}},
         {{0, 0}, {10, 0}, {5, 8}},
         2},
        {"number list with inset",
         EncodableMap{{"points", EncodableList{1, 2, 3.5, 4}}, {"inset", -5.0}},
         {{1, 2}, {3.5, 4}},
         0},
        {"float32 list", EncodableMap{{"points", std::vector<float>{0, 0, 10, 0, 5, 8}}, {"inset", 100}}, {}, 40},
        {"int32 list", EncodableMap{{"points", std::vector<std::int32_t>{0, 0, 10, 0}}}, {}, 2},
        {"not a map", QStringLiteral("triangle"), {}, 2},
    };
    // The cases share one window, so the later empty outlines also show that old points are
    // cleared and not kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app.callWindow("setShape", c.arguments), MethodResponse::success());
        ASSERT_TRUE(window->shapePoints().has_value());  // an empty outline is still an outline
        EXPECT_EQ(*window->shapePoints(), c.points);
        EXPECT_EQ(window->shapeInset(), c.inset);
    }

    // 8002 numbers make 4001 points, one more than is kept.
    std::vector<double> many(8002, 1.0);
    app.callWindow("setShape", EncodableMap{{"points", many}});
    EXPECT_EQ(window->shapePoints()->size(), 4000u);
}

TEST_F(WindowMethodHandlerTest, SetCanvasSizeRefusesBadArguments) {
    const ScreenRect before = window->frameRect();
    // In turn: zero, negative, text in place of a number, a missing height, and no arguments at
    // all.
    const EncodableValue cases[] = {
        EncodableMap{{"width", 0}, {"height", 300}},
        EncodableMap{{"width", -10.0}, {"height", 300}},
        EncodableMap{{"width", QStringLiteral("400")}, {"height", 300}},
        EncodableMap{{"width", 400}},
        EncodableValue(),
    };
    for (const auto& args : cases) {
        const MethodResponse r = app.callWindow("setCanvasSize", args);
        ASSERT_TRUE(r.isError());
        EXPECT_EQ(r.errorCode(), "bad-args");
        EXPECT_EQ(r.errorMessage(), "setCanvasSize needs positive width and height");
        EXPECT_TRUE(r.details().isNull());
    }
    // A refusal must come before any resizing, so the frame is still the one from the start.
    EXPECT_EQ(window->frameRect(), before);
}

TEST_F(WindowMethodHandlerTest, SetCanvasSizeResizesAroundTheCentreAndKeepsTheOutlineInPlace) {
    app.callWindow("setShape", EncodableMap{{"points", std::vector<double>{100, 100, 200, 100, 150, 200}}});

    // The window starts as 1100 by 760 at (410, 160), with its centre at (960, 540). A width of
    // 601 would put the left edge at 659.5, which becomes 660, so the centre ends at 960.5 and dx
    // is 0.5. Whole and fractional number types are both accepted.
    MethodResponse r = app.callWindow("setCanvasSize", EncodableMap{{"width", 601.0}, {"height", 400}});
    ASSERT_TRUE(r.isSuccess());
    EXPECT_EQ(window->frameRect(), (ScreenRect{660, 340, 601, 400}));
    EXPECT_DOUBLE_EQ(*r.value().asMap()->find(QStringLiteral("dx"))->asNumber(), 0.5);
    EXPECT_DOUBLE_EQ(*r.value().asMap()->find(QStringLiteral("dy"))->asNumber(), 0);
    // The window's origin moved by (250, 180): the outline moves back by it.
    EXPECT_EQ(window->shapePoints()->front(), (ScreenPoint{-150, -80}));

    // Larger than the screen: the visible frame's size, the shift reported.
    r = app.callWindow("setCanvasSize", EncodableMap{{"width", 5000}, {"height", 5000}});
    EXPECT_EQ(window->frameRect(), (ScreenRect{0, 0, 1920, 1080}));
    // The centre moves from 960.5 back to 960, so dx is -0.5: the shift is measured from the
    // previous frame, not from the first one.
    EXPECT_DOUBLE_EQ(*r.value().asMap()->find(QStringLiteral("dx"))->asNumber(), 0 - (960.5 - 960));
    EXPECT_DOUBLE_EQ(*r.value().asMap()->find(QStringLiteral("dy"))->asNumber(), 0);
}

TEST_F(WindowMethodHandlerTest, WindowInfoAndAlwaysOnTopFollowTheLevelRule) {
    MethodResponse info = app.callWindow("windowInfo");
    ASSERT_TRUE(info.isSuccess());
    // Refers into info, which must therefore stay alive and unchanged while m is used.
    const EncodableMap& m = *info.value().asMap();
    EXPECT_EQ(m.find(QStringLiteral("width"))->asNumber(), 1100);
    EXPECT_EQ(m.find(QStringLiteral("height"))->asNumber(), 760);
    EXPECT_EQ(m.find(QStringLiteral("alwaysOnTop"))->asBool(), false);
    EXPECT_EQ(m.find(QStringLiteral("visibleWidth"))->asNumber(), 1920);
    EXPECT_EQ(m.find(QStringLiteral("visibleHeight"))->asNumber(), 1080);

    // With the host inactive the call still succeeds, but the level stays normal; success does not
    // mean that the window floats.
    hostActive = false;
    EXPECT_EQ(app.callWindow("setAlwaysOnTop", true), MethodResponse::success());
    EXPECT_EQ(window->level(), WindowLevel::Normal);  // another app is in front
    hostActive = true;
    // The number 1 counts as true, unlike the text further down.
    app.callWindow("setAlwaysOnTop", 1);
    EXPECT_EQ(window->level(), WindowLevel::Floating);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(app.callWindow("windowInfo").value().asMap()->find(QStringLiteral("alwaysOnTop"))->asBool(), true);
    app.callWindow("setAlwaysOnTop", QStringLiteral("yes"));  // not a Boolean: false
    EXPECT_EQ(window->level(), WindowLevel::Normal);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(WindowMethodHandlerTest, OtherCallsAnswerAsTheTableSays) {
    EXPECT_EQ(app.callWindow("startDrag"), MethodResponse::success());  // no button held: nothing
    EXPECT_EQ(app.callWindow("hideWindow"), MethodResponse::success());
    EXPECT_TRUE(window->isVisible());  // not closing: ignored
    // Announcing the close is what arms hideWindow: the same call was ignored before it and hides
    // the window after it.
    EXPECT_EQ(app.callWindow("closing"), MethodResponse::success());
    EXPECT_TRUE(window->closing());
    EXPECT_EQ(app.callWindow("hideWindow"), MethodResponse::success());
    EXPECT_FALSE(window->isVisible());
    // An unknown method gets its own kind of answer, neither success nor an error.
    EXPECT_TRUE(app.callWindow("minimise").isNotImplemented());
}
