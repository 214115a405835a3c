/*
 * Tests the app's side of the window channel against a scripted host at the other end of an
 * in-memory messenger. Calls made on the bridge travel to the host, which records them and answers
 * from its script; send() goes the other way and plays the host's events. Time is a fake clock, so
 * throttling and time-outs happen only when a test advances it. Both ends work through the event
 * loop, which is why the tests drain events before they look at what has arrived.
 */
#include "app/window/window_bridge.h"

#include "channels/window_channel.h"
#include "channels/window_payloads.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <chrono>

namespace zivo::window {
namespace {

using namespace std::chrono_literals;
using zivo::testing::drainEvents;
using zivo::testing::LogCapture;

struct HostCall {
    QString method;
    engine::EncodableValue args;
};

// The host's end of `zivo/window`: records every call and answers with what
// the test scripted (null by default); `silent` methods are never answered.
class FakeWindowHost {
public:
    explicit FakeWindowHost(engine::MessengerEnd& hostEnd)
        : channel_(hostEnd, QString::fromLatin1(channels::window::kName)) {
        channel_.setMethodCallHandler(
            [this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
                calls.push_back({call.method, call.arguments});
                if (silent.contains(call.method)) {
                    // Keeps the result alive and unanswered after this handler returns, which
                    // leaves the caller waiting until its own time-out.
                    held.push_back(std::move(result));
                    return;
                }
                const auto scripted = answers.find(call.method);
                result->answer(scripted != answers.end() ? scripted->second : engine::MethodResponse::success());
            });
    }

    // Calls the app's end and waits for its answer. If none has come when the wait is over, an
    // error stands in for it, so the test's check fails instead of reading an empty optional.
    engine::MethodResponse send(const char* method) {
        std::optional<engine::MethodResponse> answer;
        channel_.invokeMethod(QString::fromLatin1(method), {},
                              [&](const engine::MethodResponse& response) { answer = response; });
        zivo::testing::waitUntil([&] { return answer.has_value(); });
        return answer.value_or(engine::MethodResponse::error("no-answer"));
    }

    // Lists the outlines the host received, in order, each named by its first value: the one from
    // outline(3) starts with 3.0 and is listed as "3".
    std::vector<QString> shapesSent() const {
        std::vector<QString> labels;
        for (const HostCall& call : calls) {
            if (call.method != "setShape") continue;
            const auto* points = call.args.asMap()->find(QStringLiteral("points"));
            // std::get throws if the points arrive as anything but a list of doubles, so a wrong
            // encoding fails the test here.
            const auto& list = std::get<std::vector<double>>(points->storage());
            labels.push_back(QString::number(list[0]));
        }
        return labels;
    }

    std::vector<HostCall> calls;
    std::map<QString, engine::MethodResponse> answers;
    QSet<QString> silent;
    std::vector<std::unique_ptr<engine::MethodResult>> held;

private:
    engine::MethodChannel channel_;
};

class WindowBridgeTest : public ::testing::Test {
protected:
    WindowBridgeTest() {
        zivo::testing::ensureQtApp();
        bridge = std::make_unique<WindowBridge>(messenger.appEnd(), timers);
    }

    // An outline whose first value names it.
    static std::vector<double> outline(double label) { return {label, 0, 10, 0, 10, 10}; }
    // Moves the clock first and drains afterwards, so that whatever the due timers send has
    // reached the host when the test looks.
    void advance(std::chrono::milliseconds by) {
        timers.advance(by);
        drainEvents();
    }

    engine::BinaryMessenger messenger;
    FakeWindowHost host{messenger.hostEnd()};
    platform::FakeTimerSource timers;
    // Declared after the messenger and the timers it is built on, so it is destroyed before them.
    std::unique_ptr<WindowBridge> bridge;
};

// Outline 1 goes out at 0 ms and opens a window of 34 ms. Outline 2 arrives at 10 ms and 3 at 30
// ms; 3 replaces 2 and is sent alone when the window ends at 34 ms. That send opens the next
// window, so 4 has to wait until 68 ms.
TEST_F(WindowBridgeTest, ShapesAreThrottledToTheNewestOnePer34Ms) {
    bridge->setShape(outline(1));
    drainEvents();
    EXPECT_EQ(host.shapesSent(), std::vector<QString>{"1"});
    advance(10ms);
    bridge->setShape(outline(2));
    advance(20ms);
    bridge->setShape(outline(3));
    drainEvents();
    EXPECT_EQ(host.shapesSent(), std::vector<QString>{"1"});
    advance(4ms);
    EXPECT_EQ(host.shapesSent(), (std::vector<QString>{"1", "3"}));
    // The trailing send opened a new window of its own.
    bridge->setShape(outline(4));
    advance(33ms);
    EXPECT_EQ(host.shapesSent().size(), 2u);
    advance(1ms);
    EXPECT_EQ(host.shapesSent(), (std::vector<QString>{"1", "3", "4"}));
    // Outline 4 was the last one waiting, so the end of its window must not send anything again.
    advance(100ms);
    EXPECT_EQ(host.shapesSent().size(), 3u);

    const auto& args = *host.calls[0].args.asMap();
    // The kind is checked as well as the values, since the points must travel as a typed list of
    // doubles and not as a list of general values.
    EXPECT_EQ(args.find(QStringLiteral("points"))->kind(), engine::EncodableValue::Kind::Float64List);
    EXPECT_EQ(args.find(QStringLiteral("inset"))->asNumber(), 2.0);
}

TEST_F(WindowBridgeTest, TooShortOutlinesAreIgnoredAndLeaveThePendingOne) {
    bridge->setShape(outline(1));
    bridge->setShape(outline(2));
    // Four values are too few, where the six of outline() are enough. The call must neither reach
    // the host nor push out outline 2, which is still waiting.
    bridge->setShape({9, 9, 9, 9});
    advance(34ms);
    EXPECT_EQ(host.shapesSent(), (std::vector<QString>{"1", "2"}));
    bridge->setShape({});
    advance(100ms);
    EXPECT_EQ(host.shapesSent().size(), 2u);
}

// The clock never moves in this test. Outline 2 therefore goes out because of the flush and not
// because its 34 ms are over, and outline 3 can go at once only because the second flush ended the
// window that was still open.
TEST_F(WindowBridgeTest, FlushSendsThePendingOutlineAndOpensTheWay) {
    bridge->setShape(outline(1));
    bridge->setShape(outline(2));
    bridge->flushShape();
    drainEvents();
    EXPECT_EQ(host.shapesSent(), (std::vector<QString>{"1", "2"}));
    // Nothing pending: the timer goes and nothing is sent.
    bridge->flushShape();
    drainEvents();
    EXPECT_EQ(host.shapesSent().size(), 2u);
    EXPECT_TRUE(timers.pending().empty());
    bridge->setShape(outline(3));
    drainEvents();
    EXPECT_EQ(host.shapesSent(), (std::vector<QString>{"1", "2", "3"}));
}

TEST_F(WindowBridgeTest, CanvasSizeAnswersTheOffsetOrZero) {
    struct Case {
        const char* name;
        std::optional<engine::MethodResponse> answer;  // none: never answered
        QPointF offset;
    };
    // An int32 counts as a number just as a double does, so dy becomes -4. The text "30" and the
    // boolean true do not count, and each gives 0 for its own coordinate. An answer that is no
    // map, an error or no answer at all gives (0, 0).
    const Case cases[] = {
        {"numbers",
         engine::MethodResponse::success(engine::EncodableMap{{"dx", 30.0}, {"dy", std::int32_t(-4)}}),
         {30, -4}},
        {"strings", engine::MethodResponse::success(engine::EncodableMap{{"dx", "30"}, {"dy", true}}), {0, 0}},
        {"not a map", engine::MethodResponse::success("odd"), {0, 0}},
        {"not implemented", engine::MethodResponse::notImplemented(), {0, 0}},
        {"error", engine::MethodResponse::error("bad-args", "setCanvasSize needs positive width and height"), {0, 0}},
        {"silent", std::nullopt, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.answers.clear();
        host.silent.clear();
        if (c.answer) {
            host.answers.insert_or_assign(QStringLiteral("setCanvasSize"), *c.answer);
        } else {
            host.silent.insert(QStringLiteral("setCanvasSize"));
        }
        std::optional<QPointF> offset;
        bridge->setCanvasSize({1100, 760}, [&](QPointF o) { offset = o; });
        drainEvents();
        if (!c.answer) {
            EXPECT_FALSE(offset);
            // A call the host never answers is settled by its time-out at 600 ms: at 599 ms the
            // callback has not run, and one millisecond later it has, with a zero offset.
            advance(599ms);
            EXPECT_FALSE(offset);
            advance(1ms);
        }
        ASSERT_TRUE(offset);
        EXPECT_EQ(*offset, c.offset);
        // A settled call's time-out does nothing more.
        offset.reset();
        advance(600ms);
        EXPECT_FALSE(offset);
    }
    const auto& args = *host.calls.back().args.asMap();
    // The size travels as a double even though 1100 is a whole number.
    EXPECT_EQ(args.find(QStringLiteral("width"))->kind(), engine::EncodableValue::Kind::Float64);
    EXPECT_EQ(args.find(QStringLiteral("height"))->asNumber(), 760.0);
}

TEST_F(WindowBridgeTest, WindowInfoReadsNumbersOnly) {
    host.answers.insert_or_assign(QStringLiteral("windowInfo"),
                                  engine::MethodResponse::success(engine::EncodableMap{
                                      {"width", 1100.0}, {"visibleWidth", "wide"}, {"visibleHeight", 700.0}}));
    // The outer optional tells whether the callback ran, the inner one whether it was given any
    // information.
    std::optional<std::optional<WindowInfo>> info;
    bridge->windowInfo([&](std::optional<WindowInfo> i) { info = i; });
    drainEvents();
    ASSERT_TRUE(info && *info);
    // The text "wide" is read as 0 without spoiling the valid height next to it.
    EXPECT_EQ((*info)->visibleWidth, 0);
    EXPECT_EQ((*info)->visibleHeight, 700);

    host.answers.insert_or_assign(QStringLiteral("windowInfo"), engine::MethodResponse::notImplemented());
    info.reset();
    bridge->windowInfo([&](std::optional<WindowInfo> i) { info = i; });
    drainEvents();
    ASSERT_TRUE(info);
    EXPECT_FALSE(*info);
}

TEST_F(WindowBridgeTest, ChannelErrorsAreLoggedNotImplementedIsSilent) {
    LogCapture log;
    host.answers.insert_or_assign(QStringLiteral("closing"), engine::MethodResponse::error("oops", "went wrong"));
    host.answers.insert_or_assign(QStringLiteral("hideWindow"), engine::MethodResponse::notImplemented());
    bridge->closing();
    bridge->hideWindow();
    drainEvents();
    // The line names the method and gives the error's message. A host that doesn't implement a
    // method is not treated as a failure, so hideWindow leaves no line.
    EXPECT_EQ(log.countStartingWith(QStringLiteral("zivo/window closing failed: went wrong")), 1);
    EXPECT_EQ(log.countStartingWith(QStringLiteral("zivo/window hideWindow")), 0);
}

TEST_F(WindowBridgeTest, SimpleCallsCarryTheirArguments) {
    bridge->setAlwaysOnTop(true);
    bridge->startDrag();
    bridge->closing();
    bridge->hideWindow();
    drainEvents();
    ASSERT_EQ(host.calls.size(), 4u);
    EXPECT_EQ(host.calls[0].method, "setAlwaysOnTop");
    EXPECT_EQ(host.calls[0].args.asBool(), true);
    EXPECT_EQ(host.calls[1].method, "startDrag");
    EXPECT_TRUE(host.calls[1].args.isNull());
    EXPECT_EQ(host.calls[2].method, "closing");
    EXPECT_EQ(host.calls[3].method, "hideWindow");
}

TEST_F(WindowBridgeTest, ButtonRectsGoOutAtOnceAsThePayloadTheHostReads) {
    const std::vector<QRectF> rects{QRectF(883.5, 549.6, 32, 32), QRectF(902.5, 581.6, 32, 32)};
    bridge->setButtonRects(rects);
    drainEvents();
    // The clock has not moved, so the rectangles were not held back by a throttle as outlines can
    // be.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].method, "setButtonRects");
    EXPECT_EQ(channels::window::ButtonRects::fromValue(host.calls[0].args).rects, rects);
}

TEST_F(WindowBridgeTest, HostEventsReachEveryListenerAfterTheAnswer) {
    int shown = 0, shownToo = 0, close = 0;
    bridge->onWindowShown([&] { ++shown; });
    const int second = bridge->onWindowShown([&] { ++shownToo; });
    bridge->onCloseRequested([&] { ++close; });
    EXPECT_TRUE(host.send("windowShown").isSuccess());
    EXPECT_TRUE(host.send("closeRequested").isSuccess());
    // An event without any listener is still answered with success.
    EXPECT_TRUE(host.send("somethingElse").isSuccess());
    // The answer may come back before the listeners have run, so the remaining events are drained
    // before counting.
    drainEvents();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shownToo, 1);
    EXPECT_EQ(close, 1);
    // Cancelling by the returned id removes that one listener: the next event takes the first
    // count to 2 and leaves the second at 1.
    bridge->cancel(second);
    host.send("windowShown");
    drainEvents();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(shownToo, 1);
}

TEST_F(WindowBridgeTest, AfterDisposeNothingIsSentOrHeard) {
    int shown = 0;
    bridge->onWindowShown([&] { ++shown; });
    bridge->setShape(outline(1));
    bridge->setShape(outline(2));
    // Outline 1 is already on its way and 2 is still waiting, so dispose() has to drop 2.
    // Repeating it must change nothing.
    bridge->dispose();
    bridge->dispose();
    EXPECT_TRUE(host.send("windowShown").isNotImplemented());
    drainEvents();
    EXPECT_EQ(shown, 0);

    std::optional<QPointF> offset;
    std::optional<std::optional<WindowInfo>> info;
    // Calls with a callback still complete after dispose(), with a zero offset and no information,
    // so their callers are not left waiting. The host sees none of them; its one call is outline
    // 1.
    bridge->setCanvasSize({10, 10}, [&](QPointF o) { offset = o; });
    bridge->windowInfo([&](std::optional<WindowInfo> i) { info = i; });
    bridge->setShape(outline(3));
    bridge->flushShape();
    bridge->hideWindow();
    advance(1000ms);
    EXPECT_EQ(offset, QPointF(0, 0));
    ASSERT_TRUE(info);
    EXPECT_FALSE(*info);
    EXPECT_EQ(host.shapesSent(), std::vector<QString>{"1"});
    EXPECT_EQ(host.calls.size(), 1u);
}

}  // namespace
}  // namespace zivo::window
