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
public:
    explicit TextCues(QStringView text);

    // Whether `word` (ASCII small letters and digits, two or more) may occur.
    bool mayHold(QStringView word) const;
    bool mayHoldAny(std::initializer_list<QStringView> words) const;
    // The same, where a word may start: at the start or after a character
    // that is not an ASCII word character, as \b asks.
    bool mayHoldWordStart(QStringView word) const;

    bool holdsDigit() const { return digit_; }
    // An ASCII character anywhere in the text.
    bool holds(char c) const { return test(chars_, std::size_t(static_cast<unsigned char>(c) & 0x7F)); }

private:
    static constexpr int kSymbols = 36;  // a-z, 0-9

    // Plain bit sets: these are read and written for every character of every
    // sentence, without the range checks of std::bitset.
    template <std::size_t Bits>
    using Bits64 = std::array<std::uint64_t, (Bits + 63) / 64>;
    template <std::size_t N>
    static void set(std::array<std::uint64_t, N>& bits, std::size_t at) {
        bits[at / 64] |= std::uint64_t{1} << (at % 64);
    }
    template <std::size_t N>
    static bool test(const std::array<std::uint64_t, N>& bits, std::size_t at) {
        return (bits[at / 64] >> (at % 64)) & 1U;
    }

    Bits64<kSymbols * kSymbols> pairs_{};
    Bits64<kSymbols * kSymbols> startPairs_{};
    Bits64<128> chars_{};
    bool digit_ = false;
};

}  // namespace zivo::reminders
