#include "app/reminders/parser/text_cues.h"

namespace zivo::reminders {
namespace {

// What each ASCII character is to the cues: a symbol (0-35), another ASCII
// word character (capitals and "_"), or neither.
constexpr std::int8_t kOtherWordChar = -2;
constexpr std::int8_t kNotWordChar = -1;

}  // namespace

TextCues::TextCues(QStringView text) {
    static constexpr std::array<std::int8_t, 128> kAscii = [] {
        std::array<std::int8_t, 128> kinds{};
        for (char16_t u = 0; u < 128; ++u) {
            const int symbol = symbolOf(u);
            kinds[u] = symbol != kNone                           ? std::int8_t(symbol)
                       : ((u >= u'A' && u <= u'Z') || u == u'_') ? kOtherWordChar
                                                                 : kNotWordChar;
        }
        return kinds;
    }();

    int previous = kNone;
    bool previousStartsWord = false;
    bool previousIsWordChar = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int symbol = kNone;
        bool wordChar = false;
        if (u < 0x80) {
            chars_[u] = true;
            const std::int8_t kind = kAscii[u];
            symbol = kind >= 0 ? kind : kNone;
            wordChar = kind != kNotWordChar;
        }
        if (previous != kNone && symbol != kNone) {
            const std::size_t pair = std::size_t(previous * kSymbols + symbol);
            pairs_[pair] = true;
            startPairs_[pair] = startPairs_[pair] || previousStartsWord;
        }
        previousStartsWord = !previousIsWordChar;
        previousIsWordChar = wordChar;
        previous = symbol;
    }
    for (char digit = '0'; digit <= '9'; ++digit) {
        digit_ = digit_ || holds(digit);
    }
}

}  // namespace zivo::reminders
