/*
 * Checks how a BinaryMessenger delivers between its host end and its app end, seen through
 * MethodChannels. A send only queues work; the handler and then the answer callback run from the
 * event loop, which the tests turn with waitUntil or pumpFor. Order has to hold across channels
 * and directions, and neither a throwing callback nor a destroyed messenger may disturb what
 * follows.
 */
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"

#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zivo::engine;
using zivo::testing::waitUntil;

TEST(Messenger, ChannelWithoutHandlerAnswersNotImplemented) {
    BinaryMessenger messenger;
    // No channel exists on the app's end at all, and the caller still gets an answer.
    MethodChannel host(messenger.hostEnd(), QStringLiteral("zivo/window"));
    std::optional<MethodResponse> answer;
    host.invokeMethod(QStringLiteral("windowShown"), {}, [&](const MethodResponse& r) { answer = r; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->isNotImplemented());
}

TEST(Messenger, HandlerAndAnswerNeverRunInsideTheSendersCall) {
    BinaryMessenger messenger;
    MethodChannel app(messenger.appEnd(), QStringLiteral("zivo/window"));
    MethodChannel host(messenger.hostEnd(), QStringLiteral("zivo/window"));
    bool handled = false;
    bool answered = false;
    app.setMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult> result) {
        handled = true;
        result->success();
    });
    host.invokeMethod(QStringLiteral("windowShown"), {}, [&](const MethodResponse&) { answered = true; });
    // Both flags are read before the event loop turns, so a messenger that called the handler or
    // the callback directly would be caught here.
    EXPECT_FALSE(handled);
    EXPECT_FALSE(answered);
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    EXPECT_TRUE(handled);
}

TEST(Messenger, ThousandInterleavedSendsKeepTheirOrder) {
    // Host events on two channels interleaved with app calls the other way.
    BinaryMessenger messenger;
    MethodChannel appWindow(messenger.appEnd(), QStringLiteral("zivo/window"));
    MethodChannel appVoice(messenger.appEnd(), QStringLiteral("zivo/voice"));
    MethodChannel appMail(messenger.appEnd(), QStringLiteral("zivo/mail"));
    MethodChannel hostWindow(messenger.hostEnd(), QStringLiteral("zivo/window"));
    MethodChannel hostVoice(messenger.hostEnd(), QStringLiteral("zivo/voice"));
    MethodChannel hostMail(messenger.hostEnd(), QStringLiteral("zivo/mail"));

    std::vector<int> handled;
    std::vector<int> answered;
    auto record = [&](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        // The argument carries the send number, so one list shows the order across all three
        // handlers.
        handled.push_back(static_cast<int>(*call.arguments.asNumber()));
        result->success();
    };
    appWindow.setMethodCallHandler(record);
    appVoice.setMethodCallHandler(record);
    hostMail.setMethodCallHandler(record);

    MethodChannel* senders[] = {&hostWindow, &hostVoice, &appMail};
    for (int i = 0; i < 1000; ++i) {
        // i % 3 rotates the senders: 0 goes out on the window channel, 1 on voice, 2 from the app
        // on mail, and 3 on window again. The callback copies i because it runs after the loop has
        // moved on.
        senders[i % 3]->invokeMethod(QStringLiteral("n"), i,
                                     [&answered, i](const MethodResponse&) { answered.push_back(i); });
    }
    ASSERT_TRUE(waitUntil([&] { return answered.size() == 1000; }));
    std::vector<int> expected(1000);
    for (int i = 0; i < 1000; ++i) {
        expected[static_cast<std::size_t>(i)] = i;
    }
    EXPECT_EQ(handled, expected);
    EXPECT_EQ(answered, expected);
}

TEST(Messenger, DestroyedMessengerDropsPendingDeliveriesQuietly) {
    // Declared outside the block, since the callback refers to it and has to have a live target if
    // it were ever called.
    bool answered = false;
    {
        BinaryMessenger messenger;
        MethodChannel host(messenger.hostEnd(), QStringLiteral("zivo/window"));
        host.invokeMethod(QStringLiteral("windowShown"), {}, [&](const MethodResponse&) { answered = true; });
    }
    // Gives a delivery left over from the destroyed messenger 20 ms in which to show itself.
    // Unlike Engine::close(), destroying a bare messenger answers nothing.
    zivo::testing::pumpFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(answered);
}

TEST(Messenger, ExceptionInAnAnswerHandlerDoesNotStopLaterDeliveries) {
    BinaryMessenger messenger;
    MethodChannel host(messenger.hostEnd(), QStringLiteral("zivo/window"));
    bool later = false;
    host.invokeMethod(QStringLiteral("a"), {},
                      [](const MethodResponse&) { throw std::runtime_error("answer handler"); });
    host.invokeMethod(QStringLiteral("b"), {}, [&](const MethodResponse&) { later = true; });
    // Both calls are answered although no handler exists. The first callback throws while its
    // answer is delivered, so the exception has to be contained there for the second to arrive.
    EXPECT_TRUE(waitUntil([&] { return later; }));
}
