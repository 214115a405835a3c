/*
 * Pins down the text side of the IMAP client without a server: quoting strings for commands,
 * cutting a byte stream into response parts, and reading statuses, UIDs and search criteria. The
 * tests pass hand-written strings and compare exact results. The reader tests work as a real
 * connection would: bytes go in through feed, and next is called until it has no finished part
 * left.
 */
#include "backend/mail/imap/imap_protocol.h"

#include <gtest/gtest.h>

#include "backend/mail/imap/imap_fetch.h"

namespace zivo::mail {
namespace {

TEST(ImapQuoting, EscapesQuoteAndBackslashAndRefusesLineBreaks) {
    EXPECT_EQ(imapQuoted("ann@x.org"), "\"ann@x.org\"");
    EXPECT_EQ(imapQuoted(""), "\"\"");
    EXPECT_EQ(imapQuoted(R"(pa"ss\word)"), R"("pa\"ss\\word")");
    // A password that tries to close the string and add a command stays one string.
    EXPECT_EQ(imapQuoted(R"(x" LOGOUT ")"), R"("x\" LOGOUT \"")");
    // The NUL case is built with an explicit length of 5; from a plain literal the string would
    // end at "nul", which is harmless and would be quoted.
    for (const std::string& bad :
         std::vector<std::string>{"a\r\nZ2 DELETE INBOX", "line\nbreak", "cr\r", std::string("nul\0x", 5)}) {
        EXPECT_EQ(imapQuoted(bad), std::nullopt) << bad;
    }
}

// Drains the reader after each chunk, so a part that spans chunks has to survive inside the reader
// between calls. One chunk may finish no part, one or several.
std::vector<ImapPart> readAll(const std::vector<std::string>& chunks) {
    ImapResponseReader reader;
    std::vector<ImapPart> parts;
    for (const auto& chunk : chunks) {
        reader.feed(chunk);
        while (auto part = reader.next()) parts.push_back(std::move(*part));
    }
    return parts;
}

TEST(ImapReader, LinesAndSeveralLiteralsInOneResponse) {
    const std::string answer =
        "* 1 FETCH (UID 7 BODY[HEADER.FIELDS (FROM)] {17}\r\nFrom: a@b.org\r\n\r\n BODY[TEXT]<0> "
        "{12}\r\nline\r\n{5}\r\nx)\r\n"
        "Z3 OK done\r\n";
    const std::vector<ImapPart> expected{
        {"* 1 FETCH (UID 7 BODY[HEADER.FIELDS (FROM)] {17}", "From: a@b.org\r\n\r\n"},
        {" BODY[TEXT]<0> {12}", "line\r\n{5}\r\nx"},
        {")", std::nullopt},
        {"Z3 OK done", std::nullopt},
    };
    // Whole, and split at every byte: the parts never depend on how bytes arrive.
    auto whole = readAll({answer});
    ASSERT_EQ(whole.size(), expected.size());
    std::vector<std::string> bytes;
    for (const char c : answer) bytes.emplace_back(1, c);
    auto split = readAll(bytes);
    ASSERT_EQ(split.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(whole[i].line, expected[i].line);
        EXPECT_EQ(whole[i].literal, expected[i].literal);
        EXPECT_EQ(split[i].line, expected[i].line);
        EXPECT_EQ(split[i].literal, expected[i].literal);
    }
}

TEST(ImapReader, WaitsForTheWholeLiteral) {
    ImapResponseReader reader;
    reader.feed("* 1 FETCH (BODY[TEXT] {10}\r\n12345");
    // Five of the ten announced bytes are there, so not even the finished line is handed out yet;
    // a line and its literal come as one part.
    EXPECT_EQ(reader.next(), std::nullopt);
    reader.feed("67890)\r\n");
    const auto part = reader.next();
    ASSERT_TRUE(part);
    EXPECT_EQ(part->literal, "1234567890");
    EXPECT_EQ(reader.next()->line, ")");
    EXPECT_EQ(reader.next(), std::nullopt);
}

TEST(ImapStatus, TaggedLinesAndSearchAnswers) {
    EXPECT_EQ(taggedStatus("Z4 OK Logged in", "Z4"), "OK");
    // The status word is matched in any case and answered in capitals.
    EXPECT_EQ(taggedStatus("Z4 no [AUTHENTICATIONFAILED] Bad", "Z4"), "NO");
    // The whole tag has to match: "Z41" begins with "Z4" but belongs to another command.
    EXPECT_EQ(taggedStatus("Z41 OK", "Z4"), std::nullopt);
    EXPECT_EQ(taggedStatus("* OK ready", "Z4"), std::nullopt);

    const std::vector<ImapPart> parts{{"* 3 EXISTS", {}}, {"* SEARCH 4 9 12", {}}, {"* SEARCH", {}}};
    EXPECT_EQ(searchedUids(parts), (std::vector<std::uint64_t>{4, 9, 12}));
}

TEST(ImapSearch, TakesAtMostTheCapInOnePass) {
    std::string line = "* SEARCH";
    for (std::size_t uid = 1; uid <= kMostSearchedUids + 1000; ++uid) line += " " + std::to_string(uid);
    const auto uids = searchedUids({{line, {}}, {"* search 5", {}}});
    ASSERT_EQ(uids.size(), kMostSearchedUids);
    EXPECT_EQ(uids.front(), 1u);
    EXPECT_EQ(uids.back(), kMostSearchedUids);
}

TEST(ImapSearch, UidsOutsideTheProtocolsRangeAreAServerFault) {
    // 4294967295 is the largest 32-bit number and still a valid UID. The bracketed tail is not
    // read as more UIDs.
    EXPECT_EQ(searchedUids({{"* SEARCH 4294967295 (MODSEQ 9)", {}}}), (std::vector<std::uint64_t>{4294967295}));
    // One bad number refuses the whole answer, even after a good one such as 7 or 3. The long
    // values also make sure that overflow does not wrap round into the valid range.
    for (const char* line : {"* SEARCH 4294967296", "* SEARCH 7 18446744073709551615", "* SEARCH 99999999999999999999",
                             "* SEARCH 0", "* SEARCH 3 00"}) {
        EXPECT_THROW(searchedUids({{line, {}}}), ImapConnectionFailed) << line;
    }
}

TEST(ImapSearch, CursorOrTwoLocalDaysBack) {
    // The cursor is the last UID already seen, so 41 asks from 42 on.
    EXPECT_EQ(imapSearchCriteria(41, 0), "UID 42:*");
    std::tm day{};
    day.tm_year = 2027 - 1900;
    day.tm_mon = 2;  // 3 March: two days back crosses into February
    day.tm_mday = 3;
    day.tm_hour = 0;
    day.tm_min = 30;
    day.tm_isdst = -1;
    // mktime reads the fields as local time. Half past midnight is still the day before in UTC for
    // zones well ahead of it, so a date worked out in UTC would fail there.
    const double now = static_cast<double>(std::mktime(&day));
    EXPECT_EQ(imapSearchCriteria(0, now), "SINCE 01-Mar-2027");
    day.tm_mday = 1;
    // mktime writes its own answer into tm_isdst, so it is set back to "unknown" before the second
    // call.
    day.tm_isdst = -1;
    EXPECT_EQ(imapSearchCriteria(0, static_cast<double>(std::mktime(&day))), "SINCE 27-Feb-2027");
}

TEST(ImapUid, DigitsOnly) {
    EXPECT_TRUE(isImapUid("42"));
    // Ranges, lists and trailing words would make a command reach more messages, or do more, than
    // the one UID meant.
    for (const char* bad : {"", "4 2", "1:*", "1,2", "7 +FLAGS (\\Deleted)", "-1"}) EXPECT_FALSE(isImapUid(bad)) << bad;
}

}  // namespace
}  // namespace zivo::mail
