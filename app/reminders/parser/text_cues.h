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
// pairs, so cues read before a take still rule out what they ruled out. Nor
// does it make a new word start: no take ends inside a word (every pattern
// ends at a word boundary, at white space or at a separator, and a take is
// trimmed of white space), so a word character just after a take already
// followed a character that is not one.
class TextCues {
    // a-z are 0-25 and 0-9 are 26-35; every other character is kNone.
    static constexpr unsigned kNone = 36;

    static constexpr unsigned symbolOf(char16_t u) {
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
                const unsigned first = symbolOf(text[i]);
                const unsigned second = symbolOf(text[i + 1]);
                if (first == kNone || second == kNone) {
                    throw "a cue word holds only ASCII small letters and digits";
                }
                pairs_[count_++] = {std::uint8_t(first), std::uint8_t(second)};
            }
        }

    private:
        friend class TextCues;
        static constexpr std::size_t kMaxPairs = 11;
        struct Pair {
            std::uint8_t first = 0;
            std::uint8_t second = 0;
        };
        std::array<Pair, kMaxPairs> pairs_{};
        std::size_t count_ = 0;
    };

    explicit TextCues(QStringView text);

    // Whether `word` may occur.
    bool mayHold(const Word& word) const {
        for (std::size_t i = 0; i < word.count_; ++i) {
            if (!test(pairs_, word.pairs_[i])) {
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
    bool mayHoldWordStart(const Word& word) const { return test(startPairs_, word.pairs_[0]) && mayHold(word); }
    bool mayHoldAnyWordStart(std::initializer_list<Word> words) const {
        for (const Word& word : words) {
            if (mayHoldWordStart(word)) {
                return true;
            }
        }
        return false;
    }
    // Whether `word` may follow a digit straight away.
    bool mayHoldAfterDigit(const Word& word) const {
        std::uint64_t afterDigit = 0;
        for (unsigned digit = symbolOf(u'0'); digit <= symbolOf(u'9'); ++digit) {
            afterDigit |= pairs_[digit];
        }
        return ((afterDigit >> word.pairs_[0].first) & 1U) && mayHold(word);
    }

    bool holdsDigit() const { return digit_; }
    // An ASCII character anywhere in the text.
    bool holds(char c) const { return chars_[static_cast<unsigned char>(c) & 0x7F]; }

private:
    // For each first character, a bit per second character. They are written
    // for every character of every sentence, so a character outside the
    // symbols has a row and a bit of its own that no word asks for, and the
    // walk sets them without a test.
    using PairBits = std::array<std::uint64_t, kNone + 1>;
    static bool test(const PairBits& bits, Word::Pair pair) { return (bits[pair.first] >> pair.second) & 1U; }

    PairBits pairs_{};
    PairBits startPairs_{};
    std::array<bool, 128> chars_{};
    bool digit_ = false;
};

}  // namespace zivo::reminders
