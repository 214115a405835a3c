/*
 * Checks the promise a MethodChannel makes to its caller: one answer to each call, whatever the
 * handler does with its result. The fixture joins two channels of one name over one messenger, and
 * call() sends from host to app and waits. Handlers answer, drop the result, keep it for later or
 * throw, and the tests compare the MethodResponse that comes back. Further tests cover handler
 * removal, arguments that cannot be encoded, co_await and the trace log.
 */
#include "engine/method_channel.h"
#include "engine/channel_trace.h"

#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <QCoroTask>

#include <stdexcept>

using namespace zivo::engine;
using zivo::testing::waitUntil;

namespace {

class MethodChannelTest : public ::testing::Test {
protected:
    // Sends one call host->app and waits for its answer.
    MethodResponse call(const QString& method, const EncodableValue& args = {}) {
        std::optional<MethodResponse> answer;
        host.invokeMethod(method, args, [&](const MethodResponse& r) { answer = r; });
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // method returns one.
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        // On a timeout the caller gets an error with a code of its own, so its comparison fails
        // instead of an empty optional being read.
        return answer.value_or(MethodResponse::error(QStringLiteral("test-timeout")));
    }

    // Declared before the channels, so it is constructed first and destroyed last; both channels
    // are built on its ends.
    BinaryMessenger messenger;
    MethodChannel app{messenger.appEnd(), QStringLiteral("zivo/test")};
    MethodChannel host{messenger.hostEnd(), QStringLiteral("zivo/test")};
};

}  // namespace

TEST_F(MethodChannelTest, HandlerAnswersReachTheCaller) {
    app.setMethodCallHandler([](const MethodCall& c, std::unique_ptr<MethodResult> result) {
        if (c.method == "echo") {
            result->success(c.arguments);
        } else if (c.method == "fail") {
            result->error(QStringLiteral("bad-args"), QStringLiteral("no"), 7);
        } else {
            result->notImplemented();
        }
    });
    EXPECT_EQ(call(QStringLiteral("echo"), EncodableMap{{"a", std::vector<float>{1.f}}}),
              MethodResponse::success(EncodableMap{{"a", std::vector<float>{1.f}}}));
    EXPECT_EQ(call(QStringLiteral("fail")), MethodResponse::error(QStringLiteral("bad-args"), QStringLiteral("no"), 7));
    EXPECT_TRUE(call(QStringLiteral("other")).isNotImplemented());
}

TEST_F(MethodChannelTest, DroppedResultAnswersNotImplemented) {
    // The result is destroyed unanswered when the handler returns, and that is what sends
    // not-implemented. Without it the caller would wait forever.
    app.setMethodCallHandler([](const MethodCall&, std::unique_ptr<MethodResult>) {});
    EXPECT_TRUE(call(QStringLiteral("anything")).isNotImplemented());
}

TEST_F(MethodChannelTest, ResultKeptPastTheHandlerAnswersLaterAndOnlyOnce) {
    std::unique_ptr<MethodResult> kept;
    app.setMethodCallHandler(
        [&](const MethodCall&, std::unique_ptr<MethodResult> result) { kept = std::move(result); });
    int answers = 0;
    std::optional<MethodResponse> answer;
    host.invokeMethod(QStringLiteral("later"), {}, [&](const MethodResponse& r) {
        ++answers;
        answer = r;
    });
    ASSERT_TRUE(waitUntil([&] { return kept != nullptr; }));
    // The handler has returned by now, so holding on to the result is enough to keep the call
    // open.
    EXPECT_FALSE(answer.has_value());
    kept->success(QStringLiteral("done"));
    // The first answer wins. A second one is ignored, and destroying a result that was already
    // answered must not add a not-implemented.
    kept->error(QStringLiteral("late"));
    kept.reset();
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    // Leaves 20 ms for a stray second answer to arrive before the count is checked.
    zivo::testing::pumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(*answer, MethodResponse::success(QStringLiteral("done")));
}

TEST_F(MethodChannelTest, ExceptionInHandlerBecomesAnErrorAnswer) {
    app.setMethodCallHandler(
        [](const MethodCall&, std::unique_ptr<MethodResult>) { throw std::runtime_error("boom"); });
    const MethodResponse r = call(QStringLiteral("explode"));
    ASSERT_TRUE(r.isError());
    EXPECT_EQ(r.errorCode(), "exception");
    // The text of what() travels to the caller as the error message, under the fixed code checked
    // above.
    EXPECT_EQ(r.errorMessage(), "boom");
}

TEST_F(MethodChannelTest, NullHandlerAndDestroyedChannelRemoveTheHandler) {
    app.setMethodCallHandler([](const MethodCall&, std::unique_ptr<MethodResult> r) { r->success(); });
    EXPECT_TRUE(call(QStringLiteral("x")).isSuccess());
    app.setMethodCallHandler(nullptr);
    EXPECT_TRUE(call(QStringLiteral("x")).isNotImplemented());

    // A second channel with the same name on the same end. The handler belongs to the name, not to
    // the object: this one answers although app was cleared, and it goes when this channel is
    // destroyed.
    auto scoped = std::make_unique<MethodChannel>(messenger.appEnd(), QStringLiteral("zivo/test"));
    scoped->setMethodCallHandler([](const MethodCall&, std::unique_ptr<MethodResult> r) { r->success(); });
    EXPECT_TRUE(call(QStringLiteral("x")).isSuccess());
    scoped.reset();
    EXPECT_TRUE(call(QStringLiteral("x")).isNotImplemented());
}

TEST_F(MethodChannelTest, UnencodableArgumentsFailAtOnce) {
    EncodableValue deep;
    // 300 nested lists are more than the codec agrees to encode.
    for (int i = 0; i < 300; ++i) {
        deep = EncodableValue(EncodableList{deep});
    }
    bool handled = false;
    app.setMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult> r) {
        handled = true;
        r->success();
    });
    std::optional<MethodResponse> answer;
    // The return value reports the failure at once, and the callback is still given an error, so
    // code that only looks at answers is not left waiting. The handler on the other end never
    // hears of the call.
    EXPECT_FALSE(host.invokeMethod(QStringLiteral("deep"), deep, [&](const MethodResponse& r) { answer = r; }));
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->errorCode(), "encode-failed");
    EXPECT_FALSE(handled);
}

namespace {
QCoro::Task<void> askTwice(MethodChannel& channel, std::vector<MethodResponse>* out) {
    // The second call is sent only after the first has been answered, so the order in out is
    // fixed. The caller's vector has to outlive both waits.
    out->push_back(co_await channel.invoke(QStringLiteral("echo"), 41));
    out->push_back(co_await channel.invoke(QStringLiteral("missing")));
}
}  // namespace

TEST_F(MethodChannelTest, CoroutineInvokeYieldsTheAnswer) {
    // Calls go from app to host here, the reverse of call(). The handler does nothing for
    // "missing", so its dropped result gives the second answer.
    host.setMethodCallHandler([](const MethodCall& c, std::unique_ptr<MethodResult> r) {
        if (c.method == "echo") {
            r->success(c.arguments);
        }
    });
    std::vector<MethodResponse> answers;
    askTwice(app, &answers);
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[0], MethodResponse::success(41));
    EXPECT_TRUE(answers[1].isNotImplemented());
}

TEST_F(MethodChannelTest, TraceLogsNamesAndAnswerKindButNeverArguments) {
    // Set before the call so that it is traced, and unset right after it, because the environment
    // is shared by the whole process and later tests would be traced too.
    qputenv("ZIVO_CHANNEL_TRACE", "1");
    zivo::testing::LogCapture log;
    app.setMethodCallHandler(
        [](const MethodCall&, std::unique_ptr<MethodResult> r) { r->success(QStringLiteral("reply-secret")); });
    call(QStringLiteral("utterance"), QStringLiteral("call mum tomorrow"));
    qunsetenv("ZIVO_CHANNEL_TRACE");

    const QString all = QStringList(log.lines().begin(), log.lines().end()).join(u'\n');

    EXPECT_TRUE(all.contains("zivo/test utterance host->app call")) << all.toStdString();
    EXPECT_TRUE(all.contains("answer success")) << all.toStdString();
    // The argument and the reply both passed through the traced channel, so finding either text
    // would mean that user content reached the log.
    EXPECT_FALSE(all.contains("mum"));
    EXPECT_FALSE(all.contains("reply-secret"));
}
