/*
 * Checks counting, cutting, repairing and converting UTF-8, with characters of one to four bytes
 * and with malformed bytes.
 */
#include "backend/text/utf8.h"

#include <gtest/gtest.h>

namespace zivo::text {
namespace {

TEST(Utf8, LengthCountsCodePointsNotBytes) {
    EXPECT_EQ(length(""), 0u);
    EXPECT_EQ(length("abc"), 3u);
    EXPECT_EQ(length("caf\u00e9"), 4u);    // 2-byte character
    // The escape takes exactly four digits, so "5" is a character of its own.
    EXPECT_EQ(length("\u20ac5"), 2u);      // 3-byte character
    EXPECT_EQ(length("\U0001F600!"), 2u);  // 4-byte character
}

TEST(Utf8, CutKeepsWholeCharacters) {
    const std::string text = "h\u00e9\u20ac\U0001F600z";  // 1+2+3+4+1 bytes
    EXPECT_EQ(cut(text, 0), "");
    EXPECT_EQ(cut(text, 2), "h\u00e9");
    EXPECT_EQ(cut(text, 4), "h\u00e9\u20ac\U0001F600");
    EXPECT_EQ(cut(text, 5), text);
    // A count beyond the end returns the whole text.
    EXPECT_EQ(cut(text, 50), text);
}

TEST(Utf8, InvalidBytesCountAsOneCharacterEachAndAreRepaired) {
    const std::string bad = std::string("a") + '\xff' + "b" + '\xc3';  // stray and truncated
    EXPECT_FALSE(isValidUtf8(bad));
    EXPECT_EQ(length(bad), 4u);
    EXPECT_EQ(sanitizeUtf8(bad), "a\uFFFDb\uFFFD");
    // cut() keeps the bad byte as it is; only sanitizeUtf8() replaces it.
    EXPECT_EQ(cut(bad, 2), std::string("a") + '\xff');
    EXPECT_FALSE(isValidUtf8("\xed\xa0\x80"));  // surrogate
    EXPECT_FALSE(isValidUtf8("\xc0\xaf"));      // overlong
    EXPECT_TRUE(isValidUtf8("\U0010FFFF"));
}

TEST(Utf8, DecodeEncodeRoundTrip) {
    const std::string text = "a\u00e9\u20ac\U0001F600";
    // Compares with written-out code points, since a round trip alone would miss errors that
    // cancel out.
    EXPECT_EQ(decodeUtf8(text), (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600}));
    EXPECT_EQ(encodeUtf8(decodeUtf8(text)), text);
}

}  // namespace
}  // namespace zivo::text
