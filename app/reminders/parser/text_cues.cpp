/*
 * Reads a sentence once into small tables of neighbouring characters, word starts and ASCII
 * characters present, from which the header's queries answer without walking the text again.
 */
#include "app/reminders/parser/text_cues.h"

namespace zivo::reminders {

TextCues::TextCues(QStringView text) {
    // For each ASCII character, its symbol, with the top bit set for a
    // character \b counts as part of a word.
    constexpr unsigned kWordChar = 0x80;
    static constexpr std::array<std::uint8_t, 128> kAscii = [] {
        std::array<std::uint8_t, 128> kinds{};
        for (char16_t u = 0; u < 128; ++u) {
            const bool wordChar = symbolOf(u) != kNone || (u >= u'A' && u <= u'Z') || u == u'_';
            kinds[u] = std::uint8_t(symbolOf(u) | (wordChar ? kWordChar : 0));
        }
        return kinds;
    }();

    unsigned previous = kNone;
    bool previousStartsWord = false;
    bool previousIsWordChar = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        unsigned kind = kNone;
        if (u < 0x80) {
            chars_[u] = true;
            kind = kAscii[u];
        }
        const unsigned symbol = kind & ~kWordChar;
        pairs_[previous] |= std::uint64_t{1} << symbol;
        // Each step records the pair made of the previous character and this one, so the flag must
        // still describe the previous character here and is renewed only afterwards. In "at", the
        // pair is stored on reaching "t", as a word start because "a" began the word; in "bat" it
        // is not.
        startPairs_[previous] |= std::uint64_t{previousStartsWord} << symbol;
        previousStartsWord = !previousIsWordChar;
        previousIsWordChar = (kind & kWordChar) != 0;
        previous = symbol;
    }
    for (char digit = '0'; digit <= '9'; ++digit) {
        digit_ = digit_ || chars_[std::size_t(digit)];
    }
}

}  // namespace zivo::reminders
