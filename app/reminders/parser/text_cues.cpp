#include "app/reminders/parser/text_cues.h"

#include "app/reminders/parser/parser_pattern.h"

namespace zivo::reminders {
namespace {

constexpr int kNone = -1;

int symbolOf(char16_t u) {
    if (u >= u'a' && u <= u'z') {
        return u - u'a';
    }
    if (u >= u'0' && u <= u'9') {
        return 26 + (u - u'0');
    }
    return kNone;
}

}  // namespace

TextCues::TextCues(QStringView text) {
    int previous = kNone;
    bool previousStartsWord = false;
    bool previousIsWordChar = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            set(chars_, u);
        }
        digit_ = digit_ || (u >= u'0' && u <= u'9');
        const int symbol = symbolOf(u);
        if (previous != kNone && symbol != kNone) {
            const std::size_t pair = std::size_t(previous * kSymbols + symbol);
            set(pairs_, pair);
            if (previousStartsWord) {
                set(startPairs_, pair);
            }
        }
        previousStartsWord = !previousIsWordChar;
        previousIsWordChar = isAsciiWordChar(c);
        previous = symbol;
    }
}

bool TextCues::mayHold(QStringView word) const {
    for (qsizetype i = 1; i < word.size(); ++i) {
        const int first = symbolOf(word[i - 1].unicode());
        const int second = symbolOf(word[i].unicode());
        if (first != kNone && second != kNone && !test(pairs_, std::size_t(first * kSymbols + second))) {
            return false;
        }
    }
    return true;
}

bool TextCues::mayHoldAny(std::initializer_list<QStringView> words) const {
    for (const QStringView word : words) {
        if (mayHold(word)) {
            return true;
        }
    }
    return false;
}

bool TextCues::mayHoldWordStart(QStringView word) const {
    if (word.size() < 2) {
        return true;
    }
    const int first = symbolOf(word[0].unicode());
    const int second = symbolOf(word[1].unicode());
    if (first != kNone && second != kNone && !test(startPairs_, std::size_t(first * kSymbols + second))) {
        return false;
    }
    return mayHold(word);
}

}  // namespace zivo::reminders
