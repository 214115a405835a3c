/*
 * Runs both ends of one messenger in a single process, with a scripted host answering by method
 * name, to check that a value, an error and an unknown method reach the caller as different kinds
 * of answer. The arguments the host saw are kept and compared with those sent, which covers the
 * conversion in both directions.
 */
#include "app/host_link/voice_channel_host.h"

#include "channels/voice_channel.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

namespace zivo::assistant {
namespace {

TEST(VoiceChannelHost, TellsAMissingHostFromAPlatformErrorAndCarriesMaps) {
    testing::ensureQtApp();
    engine::BinaryMessenger messenger;
    engine::MethodChannel hostSide(messenger.hostEnd(), QString::fromLatin1(channels::voice::kName));
    Json seen;
    hostSide.setMethodCallHandler([&](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
        seen = jsonOf(call.arguments);
        if (call.method == u"performMacAction") {
            result->success(encodableOf(Json{{"success", true}, {"message", "Opened."}, {"app", "Safari"}}));
        } else if (call.method == u"speak") {
            result->error(QStringLiteral("audio"), QStringLiteral("no output device"));
        } else {
            result->notImplemented();
        }
    });
    VoiceChannelHost host(messenger.appEnd());

    // The argument mixes the shapes that convert differently: 3 fits 32 bits, 5000000000 needs 64,
    // and the list holds a null that must not be dropped.
    const Json action =
        Json::parse(R"({"kind":"open_app","app":"safari","n":3,"big":5000000000,"x":0.5,"l":[true,null]})");
    HostAnswer answer = testing::runTask(host.call("performMacAction", action));
    EXPECT_EQ(answer.kind, HostAnswer::Kind::Value);
    EXPECT_EQ(answer.value, Json::parse(R"({"success":true,"message":"Opened.","app":"Safari"})"));
    EXPECT_EQ(seen, action);

    answer = testing::runTask(host.call("speak", Json{{"text", "hi"}}));
    EXPECT_EQ(answer.kind, HostAnswer::Kind::Error);
    EXPECT_EQ(answer.message, "no output device");

    // The scripted host has no branch for this method, and a null argument must still travel as a
    // message value.
    answer = testing::runTask(host.call("pause", nullptr));
    EXPECT_EQ(answer.kind, HostAnswer::Kind::NotImplemented);
}

// The bytes 1 and 2 must come out as numbers in a list, not as a text or binary value.
TEST(VoiceChannelHost, TypedListsReadAsPlainLists) {
    EXPECT_EQ(jsonOf(engine::EncodableValue(std::vector<double>{0.5, 1.5})), Json::parse("[0.5,1.5]"));
    EXPECT_EQ(jsonOf(engine::EncodableValue(std::vector<std::uint8_t>{1, 2})), Json::parse("[1,2]"));
}

}  // namespace
}  // namespace zivo::assistant
