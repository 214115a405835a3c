/*
 * Tests the mail messages in three respects: what is written reads back equal, wrong kinds are
 * tolerated, and the maps hold exactly the expected keys. A value that isn't a map must give none,
 * whereas a map with bad fields must still give a message with defaults in their place. Several
 * tests build maps by hand with mapOf, so they also pin the key names both sides rely on. Some
 * feed the host's written answers to the app's reader, which is a different type.
 */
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
    // The empty text among the known ids must survive the trip as an entry of its own.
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
    // The samples are null, a list, a Boolean and a text that merely looks like an empty map; text
    // must not be parsed.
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
    // ASSERT ends the test here if nothing was read; going on would dereference an empty optional.
    // The size check below guards front() in the same way.
    ASSERT_TRUE(fetched);
    EXPECT_FALSE(fetched->running);
    EXPECT_EQ(fetched->error, std::nullopt);
    ASSERT_EQ(fetched->messages.size(), 1u);
    // The entry kept is the map, although its own id is a number: the list is filtered by kind of
    // entry, and the contents of a message aren't judged at this stage.
    EXPECT_TRUE(fetched->messages.front().asMap());

    const auto request = FetchRequest::fromValue(
        mapOf({{"known", EncodableList{QStringLiteral("a"), 7, QStringLiteral("b")}}, {"limit", 2.5}, {"launch", 1}}));
    ASSERT_TRUE(request);
    // The 7 is dropped without disturbing the order of its neighbours. The limit 2.5 isn't an
    // integer and gives the default, and a launch of 1 isn't true.
    EXPECT_EQ(request->known, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(request->limit, kDefaultFetchLimit);
    EXPECT_FALSE(request->launch);

    const auto reply =
        ReplyRequest::fromValue(mapOf({{"id", 3}, {"send", QStringLiteral("true")}, {"confirmed", true}}));
    ASSERT_TRUE(reply);
    // A numeric id reads as empty and isn't turned into "3", unlike the menu reminders' ids, which
    // accept numbers.
    EXPECT_EQ(reply->id, QString());
    EXPECT_FALSE(reply->send);  // only a Boolean true sends

    const auto answer = ActionAnswer::fromValue(mapOf({{"ok", QStringLiteral("ok")}, {"sent", true}}));
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    // The flags are read independently: sent stays true although ok, being a text, reads as false.
    EXPECT_TRUE(answer->sent);
}

TEST(MailPayloads, TheHostsAnswersReadBackWhatTheyWrote) {
    expectRoundTrip(Status{true, true});
    expectRoundTrip(Status{false, true});
    // The date has a fraction of half a second, which would be lost if it were written as an
    // integer. One half is exact in binary, so comparing for equality is sound.
    expectRoundTrip(InboxMessage{QStringLiteral("<m1@x>"),
                                 true,
                                 1'800'000'000.5,
                                 QStringLiteral("Lunch"),
                                 QStringLiteral("Ann <ann@x>"),
                                 {QStringLiteral("me@x.org"), QStringLiteral("b@x")},
                                 QStringLiteral("Work"),
                                 QStringLiteral("H: v"),
                                 QStringLiteral("Hi"),
                                 QStringLiteral("me@x.org")});
    // A message with only default fields must come back equal too.
    expectRoundTrip(InboxMessage{});
    expectRoundTrip(FetchAnswer{true, std::nullopt, {}, QStringList{QStringLiteral("me@x.org")}});
    // An empty list of own addresses must not collapse into none, which is what the earlier
    // answers without a list stand for.
    expectRoundTrip(FetchAnswer{true, std::nullopt, {}, QStringList{}});
    expectRoundTrip(MarkReadAnswer{true, std::nullopt});
    expectRoundTrip(MarkReadAnswer{false, QStringLiteral("Mail isn’t running.")});
}

TEST(MailPayloads, FetchAnswersCarryErrorAndOwnAddressesOnlyWhenThereAreSome) {
    // Without a sentence, or before the inbox was read, the key is left out
    // rather than carrying null.
    EXPECT_EQ(FetchAnswer{}.toMap(), mapOf({{"running", false}, {"messages", EncodableList()}}));
    // An empty list that is present writes its key, so the reader can tell it from an inbox that
    // wasn't read.
    EXPECT_EQ((FetchAnswer{true, std::nullopt, {}, QStringList{}}.toMap()),
              mapOf({{"running", true}, {"messages", EncodableList()}, {"me", EncodableList()}}));
    const auto noList = FetchAnswer::fromValue(mapOf({{"me", QStringLiteral("me@x.org")}}));
    ASSERT_TRUE(noList);
    // A single text isn't taken as a list of one address.
    EXPECT_EQ(noList->me, std::nullopt);
}

TEST(MailPayloads, TheAppReadsEveryActionAnswerTheHostWrites) {
    // Each row pairs a map from the host with the answer the app must see. The marked answer reads
    // back with sent false, since marking as read sends nothing.
    const struct {
        const char* what;
        EncodableMap written;
        ActionAnswer read;
    } cases[] = {
        {"refused", refusedActionMap(), ActionAnswer{}},
        {"marked", MarkReadAnswer{true, std::nullopt}.toMap(), ActionAnswer{true, false, std::nullopt}},
        {"not marked", MarkReadAnswer{false, QStringLiteral("Mail isn’t running.")}.toMap(),
         ActionAnswer{false, false, QStringLiteral("Mail isn’t running.")}},
    };
    for (const auto& c : cases) {
        // The label names the failing row, since the loop reports the same source line for all of
        // them.
        EXPECT_EQ(ActionAnswer::fromValue(c.written), c.read) << c.what;
    }
    // Compares the whole map, so a refusal must carry no error key either.
    EXPECT_EQ(refusedActionMap(), mapOf({{"ok", false}}));
}

TEST(MailPayloads, AFetchLimitIsAnyIntegerClampedToIntsRange) {
    const struct {
        EncodableValue limit;
        int read;
    } cases[] = {
        {5, 5},
        {-3, -3},  // the script raises it to one
        {std::int64_t(40), 40},
        {std::int64_t(1) << 40, INT32_MAX},
        {-(std::int64_t(1) << 40), INT32_MIN},
        {30.0, kDefaultFetchLimit},
        {QStringLiteral("5"), kDefaultFetchLimit},
    };
    for (const auto& c : cases) {
        // Both integer widths are accepted. 1 << 40 is 1099511627776 and clamps to 2147483647, its
        // negative to -2147483648. A real gives the default even when it is whole, as 30.0 shows,
        // and so does the text "5".
        const auto request = FetchRequest::fromValue(mapOf({{"limit", c.limit}}));
        ASSERT_TRUE(request);
        EXPECT_EQ(request->limit, c.read) << c.read;
    }
}

TEST(MailPayloads, AnInboxMessageReadsItsFieldsLeniently) {
    const auto message = InboxMessage::fromValue(
        mapOf({{"id", 7}, {"read", 1}, {"date", 12}, {"to", EncodableList{QStringLiteral("a@x"), 3}}}));
    ASSERT_TRUE(message);
    // Identity and flag stay strict, so 7 gives an empty id and 1 isn't true, while the integer 12
    // is widened to a real date. The 3 among the recipients is skipped and the address before it
    // stays.
    EXPECT_EQ(message->id, QString());
    EXPECT_FALSE(message->read);
    EXPECT_EQ(message->date, 12.0);  // any number is a date
    EXPECT_EQ(message->to, QStringList{QStringLiteral("a@x")});
}

}  // namespace zivo::channels::mail
