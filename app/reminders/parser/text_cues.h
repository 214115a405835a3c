#pragma once

#include <QChar>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace zivo::reminders {

// What a sentence holds, read in one walk, so that the parser can tell cheaply
// that a pattern cannot match and skip it: most sentences have nothing for
// most patterns. Every match of a pattern holds the words the pattern names,
// and a word holds each pair of neighbouring characters in it, so a missing
// pair rules the word out. The answers are necessary conditions only ("may"):
// a true answer means the pattern has to run. Blanking text only removes
// pairs, so cues read before a take still rule out what they ruled out.
class TextCues {
    static constexpr int kSymbols = 36;  // a-z, 0-9
    static constexpr int kNone = -1;

    static constexpr int symbolOf(char16_t u) {
        if (u >= u'a' && u <= u'z') {
            return u - u'a';
        }
        if (u >= u'0' && u <= u'9') {
            return 26 + (u - u'0');
        }
        return kNone;
    }

public:
    // A word the cues are asked about (ASCII small letters and digits, two or
    // more), written as a literal and read into its pairs of neighbouring
    // characters when the program is compiled.
    class Word {
    public:
        template <std::size_t N>
        consteval Word(const char16_t (&text)[N]) {  // NOLINT(google-explicit-constructor): a literal is its word
            static_assert(N >= 3 && N - 2 <= kMaxPairs, "a cue word has two to twelve characters");
            for (std::size_t i = 0; i + 2 < N; ++i) {
                const int first = symbolOf(text[i]);
                const int second = symbolOf(text[i + 1]);
                if (first == kNone || second == kNone) {
                    throw "a cue word holds only ASCII small letters and digits";
                }
                pairs_[count_++] = std::uint16_t(first * kSymbols + second);
            }
        }

    private:
        friend class TextCues;
        static constexpr std::size_t kMaxPairs = 11;
        std::array<std::uint16_t, kMaxPairs> pairs_{};
        std::size_t count_ = 0;
    };

    explicit TextCues(QStringView text);

    // Whether `word` may occur.
    bool mayHold(const Word& word) const {
        for (std::size_t i = 0; i < word.count_; ++i) {
            if (!pairs_[word.pairs_[i]]) {
                return false;
            }
        }
        return true;
    }
    bool mayHoldAny(std::initializer_list<Word> words) const {
        for (const Word& word : words) {
            if (mayHold(word)) {
                return true;
            }
        }
        return false;
    }
    // The same, where a word may start: at the start or after a character
    // that is not an ASCII word character, as \b asks.
    bool mayHoldWordStart(const Word& word) const { return startPairs_[word.pairs_[0]] && mayHold(word); }

    bool holdsDigit() const { return digit_; }
    // An ASCII character anywhere in the text.
    bool holds(char c) const { return chars_[static_cast<unsigned char>(c) & 0x7F]; }

private:
    // A byte a flag rather than a bit: these are written for every character
    // of every sentence, and a byte is written and read in one step.
    std::array<bool, kSymbols * kSymbols> pairs_{};
    std::array<bool, kSymbols * kSymbols> startPairs_{};
    std::array<bool, 128> chars_{};
    bool digit_ = false;
};

}  // namespace zivo::reminders
