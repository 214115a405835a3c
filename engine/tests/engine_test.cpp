/*
 * Drives an Engine through its views, its app entry, its plugins and its closing. The messaging
 * tests pair a channel on the app's end with one of the same name on the host's end. Calls and
 * entries are queued, so a test sees their effect only after the event loop has run or the engine
 * has closed. Callbacks write into captured locals, which therefore have to outlive the delivery.
 */
#include "engine/engine.h"
#include "engine/method_channel.h"

#include "testing/qt/qt_test_support.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace zivo::engine;
using zivo::testing::waitUntil;

TEST(Engine, ExtraViewsAreRefusedWhileMultiViewIsOff) {
    Engine engine;
    QWidget panel;
    EXPECT_FALSE(engine.addView(&panel).has_value());
    EXPECT_EQ(engine.view(Engine::implicitViewId), engine.implicitView());

    engine.setMultiViewEnabled(true);
    const auto first = engine.addView(&panel);
    QWidget other;
    const auto second = engine.addView(&other);
    // Stops the test here if either view was refused, since the lines below dereference both ids.
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, Engine::implicitViewId);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(engine.view(*first), &panel);
    EXPECT_FALSE(engine.addView(nullptr).has_value());
    EXPECT_TRUE(engine.removeView(*first));
    EXPECT_EQ(engine.view(*first), nullptr);
    // The id is already gone, so a second removal reports false instead of succeeding again.
    EXPECT_FALSE(engine.removeView(*first));
}

TEST(Engine, EveryViewAddedOrRemovedIsTold) {
    Engine engine;
    int told = 0;
    QObject::connect(&engine, &Engine::viewsChanged, [&] { ++told; });
    QWidget panel;
    engine.addView(&panel);  // refused: multi-view is off
    engine.setMultiViewEnabled(true);
    const auto id = engine.addView(&panel);
    // One signal, not two: the refused add before multi-view was switched on emitted nothing.
    EXPECT_EQ(told, 1);
    engine.removeView(*id);
    engine.removeView(*id);  // already gone
    EXPECT_EQ(told, 2);
}

TEST(Engine, AppEntryRunsQueuedAfterWhatTheHostAlreadySent) {
    Engine engine;
    MethodChannel hostWindow(engine.hostMessenger(), QStringLiteral("zivo/window"));
    std::vector<QString> events;
    // Filled in by the entry but kept out here, because the channel has to stay alive after the
    // entry returns for its handler to answer windowShown. Declared after the engine, it is
    // destroyed before the messenger it uses.
    std::unique_ptr<MethodChannel> appWindow;
    engine.runApp([&](Engine& e) {
        events.push_back(QStringLiteral("entry"));
        appWindow = std::make_unique<MethodChannel>(e.appMessenger(), QStringLiteral("zivo/window"));
        appWindow->setMethodCallHandler([&](const MethodCall& c, std::unique_ptr<MethodResult> r) {
            events.push_back(c.method);
            r->success();
        });
    });
    // runApp only queues the entry, so nothing has been recorded until waitUntil turns the event
    // loop.
    EXPECT_TRUE(events.empty());
    // Sent after the entry was queued, so the app's handler is in place.
    std::optional<MethodResponse> answer;
    hostWindow.invokeMethod(QStringLiteral("windowShown"), {}, [&](const MethodResponse& r) { answer = r; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->isSuccess());
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("entry"), QStringLiteral("windowShown")}));
}

namespace {
class EchoPlugin : public EnginePlugin {
public:
    void registerWith(MessengerEnd& host) override {
        channel = std::make_unique<MethodChannel>(host, QStringLiteral("zivo/echo-plugin"));
        channel->setMethodCallHandler(
            [](const MethodCall& c, std::unique_ptr<MethodResult> r) { r->success(c.arguments); });
    }
    // Held by the plugin because destroying a channel takes its handler away; a channel local to
    // registerWith would be gone before the first call.
    std::unique_ptr<MethodChannel> channel;
};
}  // namespace

TEST(Engine, PluginsRegisterOnceUnderTheirKeyAndAnswerTheApp) {
    Engine engine;
    EXPECT_TRUE(engine.plugins().registerPlugin(QStringLiteral("echo"), std::make_unique<EchoPlugin>()));
    // The key decides, not the object: a second plugin under a taken key is refused, and the key
    // list below still holds one entry.
    EXPECT_FALSE(engine.plugins().registerPlugin(QStringLiteral("echo"), std::make_unique<EchoPlugin>()));
    EXPECT_FALSE(engine.plugins().registerPlugin(QStringLiteral("none"), nullptr));
    EXPECT_EQ(engine.plugins().keys(), QStringList{QStringLiteral("echo")});

    MethodChannel app(engine.appMessenger(), QStringLiteral("zivo/echo-plugin"));
    std::optional<MethodResponse> answer;
    app.invokeMethod(QStringLiteral("ping"), 5, [&](const MethodResponse& r) { answer = r; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, MethodResponse::success(5));
}

namespace {

// A call from the app that finishes only once its answer arrives.
QCoro::Task<void> callAndRecord(MethodChannel& channel, QString method, std::vector<MethodResponse>& answers) {
    // The method name is a by-value parameter, so the coroutine frame keeps it. answers is a
    // reference used after the wait and has to outlive it. Callers drop the task, which QCoro
    // starts at once and lets run on.
    answers.push_back(co_await channel.invoke(std::move(method)));
}

}  // namespace

TEST(Engine, ClosingAnswersTheCallsStillInFlight) {
    // Outside the engine's block, because the second answer is only checked once the engine is
    // destroyed.
    std::vector<MethodResponse> answers;
    bool started = false;
    {
        Engine engine;
        MethodChannel app(engine.appMessenger(), QStringLiteral("zivo/test"));
        {
            MethodChannel host(engine.hostMessenger(), QStringLiteral("zivo/test"));
            host.setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> result) {
                result->success(EncodableValue(call.method));
            });
            // Neither call is delivered before the engine closes: the first
            // still reaches the host, the second finds it gone.
            callAndRecord(app, QStringLiteral("first"), answers);
            engine.close();
            // No event loop has run, so this answer can only have come through close() itself.
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0], MethodResponse::success(EncodableValue(QStringLiteral("first"))));
        }
        // The host channel left scope with the inner block, so nobody is there to handle this
        // call, yet its caller still gets an answer rather than waiting forever.
        callAndRecord(app, QStringLiteral("second"), answers);
        engine.runApp([&](Engine&) { started = true; });
    }
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[1].isNotImplemented());
    EXPECT_FALSE(started);
}
