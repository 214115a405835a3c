/*
 * Runs the window service over a fake window and calls it through the `zivo/window` method
 * channel. Each call goes in at the app's end of a messenger, the service reads the arguments and
 * works the fake, and the test checks both the answer and what the fake recorded. The fake does no
 * geometry and returns preset values, so argument reading and answers are what is covered here.
 * Its state lasts from call to call within a test, which the floating and closing checks depend
 * on.
 */
#include "host/services/window/zivo_window.h"

#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "host/services/window/rules/window_geometry.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace zivo::host {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::MethodResponse;

// The main window's controls as the channel works them: what it was asked,
// and the window's answers the test sets. Closing and hiding follow the
// window's close flow.
class FakeWindowControls : public WindowControls {
public:
    // Holds the flat coordinate list as the service passed it; the tests turn it into points with
    // window_geometry::points().
    struct Outline {
        std::vector<double> values;
        double inset = 0;
    };
    // The last outline, none before the first.
    std::optional<Outline> outline;
    int drags = 0;
    // Each size as the service asked for it, in order and not limited to the screen.
    std::vector<std::pair<double, double>> canvasSizes;
    // What fitCanvas() returns, whatever size it is given. A test sets it before the call.
    CanvasShift shift;
    bool floating = false;
    bool isClosing = false;
    int hides = 0;
    ScreenRect frame{410, 160, 1100, 760};
    ScreenRect visible{0, 0, 1920, 1080};

    void setShapeValues(const std::vector<double>& values, double inset) override { outline = {values, inset}; }
    void setButtonRects(std::vector<ScreenRect>) override {}
    void startDrag() override { ++drags; }
    CanvasShift fitCanvas(double width, double height) override {
        canvasSizes.emplace_back(width, height);
        return shift;
    }
    void setWantsFloating(bool wants) override { floating = wants; }
    bool wantsFloating() const override { return floating; }
    void beginClosing() override { isClosing = true; }
    bool closing() const override { return isClosing; }
    // Counts every call without looking at isClosing, so a count of 0 shows that the service
    // itself held the call back. Hiding also ends the closing state.
    void hideNow() override {
        isClosing = false;
        ++hides;
    }
    ScreenRect frameRect() const override { return frame; }
    // Only the window's own frame has a screen here. Any other rectangle gets an empty one, so
    // windowInfo reports 1920 x 1080 only if the service asks with frameRect().
    ScreenRect visibleFrameFor(const ScreenRect& rect) const override { return rect == frame ? visible : ScreenRect{}; }
};

// The service alone on a messenger, over the fake controls; the app's end
// of `zivo/window` calls it.
class ZivoWindowTest : public ::testing::Test {
protected:
    void SetUp() override { zivo::testing::ensureQtApp(); }

    // Calls the service as the app does and waits for the answer.
    MethodResponse callWindow(const char* method, const EncodableValue& args = {}) {
        std::optional<MethodResponse> answer;
        app.invokeMethod(QString::fromLatin1(method), args, [&answer](const MethodResponse& r) { answer = r; });
        zivo::testing::waitUntil([&answer] { return answer.has_value(); });
        // If the wait ends without an answer, the test gets an error response to fail on instead
        // of reading an empty optional.
        return answer.value_or(MethodResponse::error(QStringLiteral("test-timeout")));
    }

    // Members are built in the order they are declared, and the service and the app's channel are
    // made from the window and the messenger, so those two have to stay first.
    FakeWindowControls window;
    engine::BinaryMessenger messenger;
    ZivoWindow service{messenger.hostEnd(), window};
    engine::MethodChannel app{messenger.appEnd(), QStringLiteral("zivo/window")};
};

}  // namespace

// The inset is 2 when left out and is limited to 0 to 40: -5 arrives as 0 and 100 as 40. Points
// count as a float64 list or a list of numbers. Float32 and int32 lists, and arguments that are
// not a map, give an empty outline, yet the call still succeeds.
TEST_F(ZivoWindowTest, SetShapeHandsTheOutlineAndInsetToTheWindow) {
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so the outline found afterwards must come from this row's call and
        // not from the one before.
        window.outline.reset();
        EXPECT_EQ(callWindow("setShape", c.arguments), MethodResponse::success());
        ASSERT_TRUE(window.outline.has_value());  // an empty outline is still an outline
        EXPECT_EQ(window_geometry::points(window.outline->values), c.points);
        EXPECT_EQ(window.outline->inset, c.inset);
    }

    // 8002 values make 4001 points, one more than gets through: the outline is cut to 4000 and not
    // refused.
    std::vector<double> many(8002, 1.0);
    callWindow("setShape", EncodableMap{{"points", many}});
    EXPECT_EQ(window_geometry::points(window.outline->values).size(), 4000u);
}

TEST_F(ZivoWindowTest, SetCanvasSizeRefusesBadArguments) {
    // Zero, negative, text, missing and no map at all. Text is not converted, so "400" is refused
    // although it reads as a number.
    const EncodableValue cases[] = {
        EncodableMap{{"width", 0}, {"height", 300}},
        EncodableMap{{"width", -10.0}, {"height", 300}},
        EncodableMap{{"width", QStringLiteral("400")}, {"height", 300}},
        EncodableMap{{"width", 400}},
        EncodableValue(),
    };
    for (const auto& args : cases) {
        const MethodResponse r = callWindow("setCanvasSize", args);
        ASSERT_TRUE(r.isError());
        EXPECT_EQ(r.errorCode(), "bad-args");
        EXPECT_EQ(r.errorMessage(), "setCanvasSize needs positive width and height");
        EXPECT_TRUE(r.details().isNull());
    }
    EXPECT_TRUE(window.canvasSizes.empty());  // the window is left as it is
}

TEST_F(ZivoWindowTest, SetCanvasSizeFitsTheWindowAndAnswersHowFarTheCanvasMoved) {
    window.shift = {0.5, 0};
    // One size is a double and the other an integer, as both kinds of number have to be accepted.
    MethodResponse r = callWindow("setCanvasSize", EncodableMap{{"width", 601.0}, {"height", 400}});
    ASSERT_TRUE(r.isSuccess());
    EXPECT_EQ(window.canvasSizes, (std::vector<std::pair<double, double>>{{601, 400}}));
    EXPECT_DOUBLE_EQ(*r.value().asMap()->find(QStringLiteral("dx"))->asNumber(), 0.5);
    EXPECT_DOUBLE_EQ(*r.value().asMap()->find(QStringLiteral("dy"))->asNumber(), 0);

    // Larger than the screen: the window limits it and the shift is reported.
    window.shift = {0 - (960.5 - 960), 0};
    // The size reaches the window as asked, far above the 1920 x 1080 screen, and the negative
    // shift of -0.5 comes back with its sign.
    r = callWindow("setCanvasSize", EncodableMap{{"width", 5000}, {"height", 5000}});
    EXPECT_EQ(window.canvasSizes.back(), (std::pair<double, double>{5000, 5000}));
    EXPECT_DOUBLE_EQ(*r.value().asMap()->find(QStringLiteral("dx"))->asNumber(), 0 - (960.5 - 960));
    EXPECT_DOUBLE_EQ(*r.value().asMap()->find(QStringLiteral("dy"))->asNumber(), 0);
}

TEST_F(ZivoWindowTest, WindowInfoAnswersTheWindowsSizeScreenAndFloating) {
    MethodResponse info = callWindow("windowInfo");
    ASSERT_TRUE(info.isSuccess());
    const EncodableMap& m = *info.value().asMap();
    EXPECT_EQ(m.find(QStringLiteral("width"))->asNumber(), 1100);
    EXPECT_EQ(m.find(QStringLiteral("height"))->asNumber(), 760);
    EXPECT_EQ(m.find(QStringLiteral("alwaysOnTop"))->asBool(), false);
    EXPECT_EQ(m.find(QStringLiteral("visibleWidth"))->asNumber(), 1920);
    EXPECT_EQ(m.find(QStringLiteral("visibleHeight"))->asNumber(), 1080);

    EXPECT_EQ(callWindow("setAlwaysOnTop", true), MethodResponse::success());
    EXPECT_TRUE(window.floating);
    // Put back by hand so that the next call has to raise it again; the number 1 counts as true.
    window.floating = false;
    callWindow("setAlwaysOnTop", 1);
    EXPECT_TRUE(window.floating);
    EXPECT_EQ(callWindow("windowInfo").value().asMap()->find(QStringLiteral("alwaysOnTop"))->asBool(), true);
    // Floating is true at this point, so the false that follows can only come from this call.
    callWindow("setAlwaysOnTop", QStringLiteral("yes"));  // not a Boolean: false
    EXPECT_FALSE(window.floating);
}

// The order of the calls matters: hideWindow succeeds both times, but hides the window only once
// closing has been called.
TEST_F(ZivoWindowTest, OtherCallsAnswerAsTheTableSays) {
    EXPECT_EQ(callWindow("startDrag"), MethodResponse::success());
    EXPECT_EQ(window.drags, 1);
    EXPECT_EQ(callWindow("hideWindow"), MethodResponse::success());
    EXPECT_EQ(window.hides, 0);  // not closing: ignored
    EXPECT_EQ(callWindow("closing"), MethodResponse::success());
    EXPECT_TRUE(window.closing());
    EXPECT_EQ(callWindow("hideWindow"), MethodResponse::success());
    EXPECT_EQ(window.hides, 1);
    // An unknown method is answered as not implemented, unlike a known call that is ignored, which
    // still reports success.
    EXPECT_TRUE(callWindow("minimise").isNotImplemented());
}

}  // namespace zivo::host
