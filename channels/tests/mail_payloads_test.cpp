#include "channels/mail_payloads.h"
#include "channels/tests/payload_checks.h"

#include <gtest/gtest.h>

namespace zivo::channels::mail {
using zivo::channels::testing::expectRoundTrip;
using zivo::channels::testing::mapOf;
using zivo::engine::EncodableList;
using zivo::engine::EncodableMap;
using zivo::engine::EncodableValue;

TEST(MailPayloads, EveryMessageReadsBackWhatItWrote) {
    expectRoundTrip(FetchRequest{{QStringLiteral("<a@x>"), QString()}, 30, true});
    expectRoundTrip(FetchAnswer{true, std::nullopt, EncodableList{mapOf({{"id", QStringLiteral("1")}})}});
    expectRoundTrip(FetchAnswer{false, QStringLiteral("Mail is busy."), {}});
    expectRoundTrip(MessageId{QStringLiteral("<m1@x>")});
    expectRoundTrip(OpenUrl{QStringLiteral("mailto:a@b.c?subject=Hi")});
    expectRoundTrip(ReplyRequest{QStringLiteral("<m1@x>"), QStringLiteral("Thanks!"), true, true});
    expectRoundTrip(ReplyRequest{QStringLiteral("<m1@x>"), QStringLiteral("Thanks!"), false, false});
    expectRoundTrip(ActionAnswer{true, true, std::nullopt});
    expectRoundTrip(ActionAnswer{false, false, QStringLiteral("That email is no longer in your inbox.")});
}

TEST(MailPayloads, AValueOfAnotherKindReadsAsNone) {
    for (const EncodableValue& value : {EncodableValue(), EncodableValue(EncodableList{1, 2}), EncodableValue(true),
                                        EncodableValue(QStringLiteral("{}"))}) {
        EXPECT_EQ(FetchRequest::fromValue(value), std::nullopt);
        EXPECT_EQ(FetchAnswer::fromValue(value), std::nullopt);
        EXPECT_EQ(MessageId::fromValue(value), std::nullopt);
        EXPECT_EQ(OpenUrl::fromValue(value), std::nullopt);
        EXPECT_EQ(ReplyRequest::fromValue(value), std::nullopt);
        EXPECT_EQ(ActionAnswer::fromValue(value), std::nullopt);
    }
}

TEST(MailPayloads, FieldsOfTheWrongKindReadAsMissing) {
    // "running": 1 is not true, and a message that is not a map is not passed on.
    const auto fetched = FetchAnswer::fromValue(
        mapOf({{"running", 1}, {"error", 5}, {"messages", EncodableList{QStringLiteral("x"), mapOf({{"id", 2}})}}}));
    ASSERT_TRUE(fetched);
    EXPECT_FALSE(fetched->running);
    EXPECT_EQ(fetched->error, std::nullopt);
    ASSERT_EQ(fetched->messages.size(), 1u);
    EXPECT_TRUE(fetched->messages.front().asMap());

    const auto request = FetchRequest::fromValue(
        mapOf({{"known", EncodableList{QStringLiteral("a"), 7, QStringLiteral("b")}}, {"limit", 2.5}, {"launch", 1}}));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->known, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(request->limit, kDefaultFetchLimit);
    EXPECT_FALSE(request->launch);

    const auto reply =
        ReplyRequest::fromValue(mapOf({{"id", 3}, {"send", QStringLiteral("true")}, {"confirmed", true}}));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->id, QString());
    EXPECT_FALSE(reply->send);  // only a Boolean true sends

    const auto answer = ActionAnswer::fromValue(mapOf({{"ok", QStringLiteral("ok")}, {"sent", true}}));
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    EXPECT_TRUE(answer->sent);
}

}  // namespace zivo::channels::mail
