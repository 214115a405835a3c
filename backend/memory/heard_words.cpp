/*
 * Splits heard text into comparable words and judges from them whether a line is noise or two
 * texts say much the same. Both judgements go through `words`, so they share its lower-casing and
 * splitting, and both look words up in the one filler list. No state is kept between calls.
 */
#include "backend/memory/heard_words.h"

#include <algorithm>
#include <array>
#include <set>

#include "backend/text/case_mapping.h"
#include "backend/text/string_ops.h"

namespace zivo::memory {
namespace {

// The array size must match the list: one too large would add an empty entry at the end and make
// the empty word a filler.
constexpr std::array<std::string_view, 61> kFillers{
    "a",      "i",      "k",       "ah",       "er",       "hi",       "hm",    "mm",    "no",    "of",    "oh",
    "ok",     "or",     "so",      "uh",       "um",       "ya",       "and",   "but",   "bye",   "erm",   "hey",
    "hmm",    "huh",    "mhm",     "mmm",      "ooh",      "the",      "uhh",   "umm",   "wow",   "yah",   "yep",
    "yes",    "you",    "yup",     "cool",     "fine",     "just",     "kind",  "know",  "like",  "mean",  "nice",
    "nope",   "okay",   "sort",    "sure",     "well",     "yeah",     "great", "hello", "right", "thank", "anyway",
    "really", "thanks", "alright", "actually", "whatever", "basically"};

constexpr double kSimilarOverlap = 0.6;

bool isWordChar(char c) {
    // Bytes outside ASCII end a word, so "café" gives "caf".
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '\'';
}

std::string_view withoutEndApostrophes(std::string_view word) {
    while (!word.empty() && word.front() == '\'') word.remove_prefix(1);
    while (!word.empty() && word.back() == '\'') word.remove_suffix(1);
    return word;
}

std::set<std::string> contentWords(std::string_view text) {
    std::set<std::string> out;
    for (auto& word : words(text)) {
        // The length is in bytes and includes apostrophes. The set drops repeats, so saying a word
        // twice does not weigh more in `similar`.
        if (word.size() > 2 && !isFiller(word)) out.insert(std::move(word));
    }
    return out;
}

}  // namespace

std::vector<std::string> words(std::string_view text) {
    const std::string lowered = text::replaceAll(text::lower(text), "\u2019", "'");
    std::vector<std::string> out;
    std::string current;
    for (char c : lowered) {
        if (isWordChar(c)) {
            current += c;
        } else if (!current.empty()) {
            out.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is collected.
            current.clear();
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

bool isFiller(std::string_view word) {
    return std::find(kFillers.begin(), kFillers.end(), word) != kFillers.end();
}

bool isNoise(std::string_view text) {
    const auto all = words(text);
    if (all.size() < 3) return true;
    return std::all_of(all.begin(), all.end(), [](const std::string& w) { return isFiller(withoutEndApostrophes(w)); });
}

bool similar(std::string_view a, std::string_view b) {
    const auto left = contentWords(a);
    const auto right = contentWords(b);
    if (left.empty() || right.empty()) return false;
    std::size_t shared = 0;
    for (const auto& word : left) shared += right.count(word);
    const std::size_t together = left.size() + right.size() - shared;
    // Shared words over the union: two sets of 4 words with 3 in common have a union of 4 + 4 - 3
    // = 5, and 3 >= 0.6 * 5 holds; with 2 in common it is 2 against 3.6, so they are not similar.
    return static_cast<double>(shared) >= kSimilarOverlap * static_cast<double>(together);
}

}  // namespace zivo::memory
