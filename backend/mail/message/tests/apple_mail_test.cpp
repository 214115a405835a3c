/*
 * Checks how raw senders and JSON items become addresses and message records. The cases cover a
 * complete item, items with missing or wrongly typed members, an id full of link syntax and an
 * overlong recipient list. Each one calls the parser directly on values built in the test.
 */
#include "backend/mail/message/apple_mail.h"

#include <gtest/gtest.h>

namespace zivo::mail {
namespace {

using nlohmann::json;

// Covers a name with an address, a quoted name containing a comma, an address with and without
// angle brackets, and a name alone, which leaves the address empty.
TEST(AppleMail, SenderForms) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"Ann Lee <Ann@Example.ORG>", "Ann Lee", "ann@example.org"},
        {"\"Lee, Ann\" <ann@example.org>", "Lee, Ann", "ann@example.org"},
        {"  Ann@Example.org ", "", "ann@example.org"},
        {"<ann@example.org>", "", "ann@example.org"},
        {"Mail Delivery System", "Mail Delivery System", ""},
    };
    for (const auto& [raw, name, email] : cases) {
        const Address address = parseAddress(raw);
        EXPECT_EQ(address.name, name) << raw;
        EXPECT_EQ(address.email, email) << raw;
    }
}

// The number among the recipients is skipped, the folded List-Unsubscribe becomes one value, and
// the empty List-Id and the unwanted From and Message-ID are left out.
TEST(AppleMail, ItemBecomesAMessageRecord) {
    const json item{
        {"id", "<abc.123@mail.example.org>"},
        {"sender", "Shop <News@Shop.com>"},
        {"to", json::array({"Me@Home.org", 7, "other@home.org"})},
        {"subject", "Big\n  sale"},
        {"date", 1'700'000'000},
        {"snippet", "First lines"},
        {"read", true},
        {"headers",
         "From: Shop <news@shop.com>\r\nList-Unsubscribe: <mailto:u@shop.com>,\r\n <https://shop.com/u>\r\n"
         "Precedence: bulk\r\nMessage-ID: <abc.123@mail.example.org>\r\nList-Id:\r\n"},
        {"me", "Me@Home.org"},
        {"ignored", "x"},
    };
    // The fallback time 5 differs from the item's date, so the date check shows which of the two
    // was used.
    const MessageRecord message = parseApple(item, 5);
    EXPECT_EQ(message.id, "<abc.123@mail.example.org>");
    EXPECT_EQ(message.fromName, "Shop");
    EXPECT_EQ(message.fromEmail, "news@shop.com");
    EXPECT_EQ(message.to, (std::vector<std::string>{"me@home.org", "other@home.org"}));
    EXPECT_EQ(message.subject, "Big sale");
    EXPECT_EQ(message.date, 1'700'000'000);
    EXPECT_FALSE(message.unread);
    EXPECT_TRUE(message.categories.empty());
    EXPECT_EQ(message.headers,
              (std::map<std::string, std::string>{{"list-unsubscribe", "<mailto:u@shop.com>, <https://shop.com/u>"},
                                                  {"precedence", "bulk"}}));
    EXPECT_EQ(message.link, "message://%3cabc.123@mail.example.org%3e");
    EXPECT_EQ(message.me, "me@home.org");
}

// Neither "yes" nor 1 is a boolean, so both items stay unread; the first has no date and the
// second a zero one, so both take 42.
TEST(AppleMail, MissingValuesTakeTheirDefaults) {
    for (const json& item : {json{{"id", "1"}, {"read", "yes"}}, json{{"id", "1"}, {"date", 0}, {"read", 1}}}) {
        const MessageRecord message = parseApple(item, 42);
        EXPECT_EQ(message.date, 42) << item;
        EXPECT_TRUE(message.unread) << item;
        EXPECT_TRUE(message.headers.empty()) << item;
    }
}

// The "%" of the id is itself encoded, so its "%3e" becomes "%253e" and decodes back to the three
// characters, not to the ">" that closes the id.
TEST(AppleMail, AnIdCannotBreakOutOfItsLink) {
    const MessageRecord message = parseApple(json{{"id", "a%3e?to=x&body=y z"}}, 0);
    EXPECT_EQ(message.link, "message://%3ca%253e%3Fto%3Dx%26body%3Dy%20z%3e");
}

// Of 25 valid recipients, 20 are kept.
TEST(AppleMail, TakesAtMostTwentyRecipients) {
    json to = json::array();
    for (int i = 0; i < 25; ++i) to.push_back("r" + std::to_string(i) + "@x.org");
    EXPECT_EQ(parseApple(json{{"id", "1"}, {"to", to}}, 0).to.size(), 20u);
}

}  // namespace
}  // namespace zivo::mail
