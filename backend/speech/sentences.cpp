#include "backend/speech/sentences.h"

#include "backend/text/regex.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::speech {
namespace {

constexpr std::size_t kEarlyBreakLength = 90;
constexpr std::size_t kEarliestBreak = 30;

// The early break of a long opening: the piece to speak now and the rest, or
// nothing when the buffer has no break from character 30 on.
bool breakEarly(std::string_view buffer, SentenceSplit& split) {
    const std::u32string chars = text::decodeUtf8(buffer);
    if (chars.size() <= kEarlyBreakLength) return false;
    std::size_t best = std::u32string::npos;
    std::size_t cutAt = 0;
    std::size_t restAt = 0;
    for (const auto& [mark, keep] :
         {std::pair{std::u32string_view(U", "), std::size_t(1)}, std::pair{std::u32string_view(U"; "), std::size_t(1)},
          std::pair{std::u32string_view(U" \u2013 "), std::size_t(0)}}) {
        const std::size_t at = chars.rfind(mark);
        if (at == std::u32string::npos || at < kEarliestBreak) continue;
        if (best == std::u32string::npos || at > best) {
            best = at;
            cutAt = at + keep;
            restAt = at + mark.size();
        }
    }
    if (best == std::u32string::npos) return false;
    const std::string piece = text::strip(text::encodeUtf8(std::u32string_view(chars).substr(0, cutAt)));
    if (!piece.empty()) split.sentences.push_back(piece);
    split.rest = text::encodeUtf8(std::u32string_view(chars).substr(restAt));
    return true;
}

}  // namespace

SentenceSplit sentences(std::string_view buffer, bool started) {
    static const text::Regex end(R"([.!?\x{2026}]["'\x{201D}\x{2019})\]]*\s+)");
    SentenceSplit split;
    std::string rest(buffer);
    while (const auto found = end.search(rest)) {
        // The sentence keeps its end mark and closing quotes, not the blanks.
        const std::string sentence = text::strip(rest.substr(0, found->end()));
        if (!sentence.empty()) split.sentences.push_back(sentence);
        rest.erase(0, found->end());
    }
    split.rest = rest;
    if (!started && split.sentences.empty()) breakEarly(rest, split);
    return split;
}

}  // namespace zivo::speech
