/*
 * Checks the way from response parts to finished records: splitting a FETCH answer into messages,
 * filling a record from a header block and flags, and picking the snippet. The parts are built by
 * hand, so no connection or reader is involved. The snippet cases form a parameterised suite in
 * which each row is a test of its own.
 */
#include "backend/mail/imap/imap_messages.h"

#include <gtest/gtest.h>

namespace zivo::mail {
namespace {

// The {n} a server would announce: "Hello" gives {5}. It only makes the lines realistic, as
// imapMessages goes by the literal itself and not by this number.
std::string literalLine(const std::string& text) {
    return "{" + std::to_string(text.size()) + "}";
}

// Each field holds something to trip over: a comma inside a quoted name, upper case in addresses,
// a group in Cc, an encoded word in the subject and a time zone offset in the date.
const std::string kHeader =
    "From: \"Lee, Ann\" <Ann@Example.ORG>\r\n"
    "To: me@x.org, Bob <BOB@x.org>\r\n"
    "Cc: team: carol@x.org;\r\n"
    "Subject: =?UTF-8?Q?Caf=C3=A9?= meeting\r\n"
    "Date: Tue, 15 Dec 2026 09:30:00 +0100\r\n"
    "Message-ID: <abc@example.org>\r\n"
    "List-Unsubscribe: <mailto:off@example.org>\r\n"
    "\r\n";

TEST(ImapMessages, SplitsAFetchAnswerWhateverTheItemOrder) {
    // Both literals hold text that looks like protocol. If literals were scanned like lines, this
    // message could get UID 99 or a \Seen flag, or swap its header and body.
    const std::string header2 = "Subject: HEADER and TEXT in a literal\r\n\r\n";
    const std::string body2 = "* 9 FETCH (UID 99 FLAGS (\\Seen)\r\nBODY[HEADER] {3}\r\n";
    // Nine parts make two messages. The first three belong to UID 11, the next three to UID 12,
    // and the flag report without a UID is dropped.
    const std::vector<ImapPart> parts{
        {"* 1 FETCH (UID 11 FLAGS (\\Seen \\Answered) BODY[HEADER.FIELDS (FROM TO CONTENT-TYPE)] " +
             literalLine(kHeader),
         kHeader},
        {" BODY[TEXT]<0> {5}", "Hello"},
        {")", std::nullopt},
        // Items in another order: the literals first, UID and FLAGS after them.
        {"* 2 FETCH (BODY[TEXT]<0> " + literalLine(body2), body2},
        {" BODY[HEADER.FIELDS (SUBJECT)] " + literalLine(header2), header2},
        {" FLAGS () UID 12)", std::nullopt},
        // A flag change the server reports on its own carries no UID.
        {"* 3 FETCH (FLAGS (\\Seen))", std::nullopt},
        {"* 4 EXISTS", std::nullopt},
        {"Z5 OK Fetch completed.", std::nullopt},
    };
    const std::vector<ImapMessage> messages = imapMessages(parts);
    // Must stop the test on failure, because the lines below index into the list.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].uid, 11u);
    EXPECT_EQ(messages[0].flags, (std::vector<std::string>{"\\Seen", "\\Answered"}));
    EXPECT_EQ(messages[0].header, kHeader);
    EXPECT_EQ(messages[0].body, "Hello");
    EXPECT_EQ(messages[1].uid, 12u);
    EXPECT_TRUE(messages[1].flags.empty());
    EXPECT_EQ(messages[1].header, header2);
    EXPECT_EQ(messages[1].body, body2);
}

TEST(ImapMessages, RecordFromHeaderBlockAndFlags) {
    ImapMessage fetched{7, {}, kHeader, "Content-Type: text/plain\r\n\r\nSee you at ten."};
    MessageRecord message = parseImap(fetched, 5);
    EXPECT_EQ(message.id, "7");
    EXPECT_EQ(message.fromName, "Lee, Ann");
    EXPECT_EQ(message.fromEmail, "ann@example.org");
    // To comes before Cc, the group is replaced by its member, and all addresses are in lower
    // case.
    EXPECT_EQ(message.to, (std::vector<std::string>{"me@x.org", "bob@x.org", "carol@x.org"}));
    EXPECT_EQ(message.subject, "Café meeting");
    // 09:30 at +0100 is 08:30 UTC on 15 December 2026, in seconds since 1970.
    EXPECT_EQ(message.date, 1797323400);
    EXPECT_TRUE(message.unread);
    EXPECT_TRUE(message.categories.empty());
    EXPECT_EQ(message.link, "");
    EXPECT_EQ(message.headers, (std::map<std::string, std::string>{
                                   {"message-id", "<abc@example.org>"},
                                   {"list-unsubscribe", "<mailto:off@example.org>"},
                               }));

    // The upper-case spelling still counts as seen, since flags are compared without regard to
    // case.
    fetched.flags = {"\\SEEN"};
    fetched.header = "From: nobody\r\nDate: someday\r\n\r\n";
    message = parseImap(fetched, 5);
    EXPECT_FALSE(message.unread);
    // "someday" is no date, so the record keeps the 5 passed as `now`.
    EXPECT_EQ(message.date, 5);
    EXPECT_TRUE(message.headers.empty());
}

// `name` becomes the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct SnippetCase {
    const char* name;
    std::string header;
    std::string body;
    std::string snippet;
};

class ImapSnippet : public ::testing::TestWithParam<SnippetCase> {};

TEST_P(ImapSnippet, ReadableTextOfTheBody) {
    EXPECT_EQ(imapSnippet(GetParam().header, GetParam().body), GetParam().snippet);
}

const std::string kAlternative = "Content-Type: multipart/alternative; boundary=\"b1\"\r\n\r\n";

// In the first row the HTML comes first and the plain part still wins, with its three spaces
// collapsed to one. The nested row needs the inner multipart searched, =C3=A9 decoded and the soft
// line break joined. The latin1 row shows that the charset is not converted: the byte EF becomes
// the replacement character EF BF BD. The last row names no boundary, so the raw body is used
// without its "--zz" and Content-Type lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImapSnippet,
    ::testing::Values(
        SnippetCase{"PlainTextOverHtml", kAlternative,
                    "--b1\r\nContent-Type: text/html\r\n\r\n<p>Html <b>part</b></p>\r\n"
                    "--b1\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nPlain   part\r\n--b1--\r\n",
                    "Plain part"},
        SnippetCase{"HtmlOnly", kAlternative,
                    "--b1\r\nContent-Type: text/html\r\n\r\n<style>p{}</style><p>Only &amp; html</p>\r\n--b1--\r\n",
                    "Only & html"},
        SnippetCase{"NestedQuotedPrintable", "Content-Type: multipart/mixed; boundary=\"out\"\r\n\r\n",
                    "--out\r\nContent-Type: multipart/alternative; boundary=\"in\"\r\n\r\n"
                    "--in\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
                    "Caf=C3=A9 at ten, soft=\r\nbreak\r\n--in--\r\n--out--\r\n",
                    "Café at ten, softbreak"},
        SnippetCase{"Base64SinglePart", "Content-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\n",
                    "SGVsbG8gZnJvbSBiYXNlNjQ=\r\n", "Hello from base64"},
        SnippetCase{"BytesThatAreNotUtf8", "Content-Type: text/plain; charset=latin1\r\n\r\n", "na\xefve",
                    "na\xef\xbf\xbdve"},
        // No text part at all: the body start itself, without MIME structure.
        SnippetCase{"BrokenMimeFallsBack", "Content-Type: multipart/mixed\r\n\r\n",
                    "--zz\r\nContent-Type: text/plain\r\n\r\nStill readable\r\n--zz--\r\n", "Still readable"}),
    [](const ::testing::TestParamInfo<SnippetCase>& test) { return std::string(test.param.name); });

TEST(ImapSnippetLimit, AtMost600Characters) {
    // One repeated ASCII letter, so characters and bytes count the same and no space collapsing
    // blurs the limit.
    const std::string snippet = imapSnippet("Content-Type: text/plain\r\n\r\n", std::string(2000, 'w'));
    EXPECT_EQ(snippet, std::string(600, 'w'));
}

}  // namespace
}  // namespace zivo::mail
