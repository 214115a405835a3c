/*
 * Checks the two filters on heard text: one spots phrases too short or too empty to keep, the
 * other spots the assistant's own reply being heard back.
 */
#include "app/memory/memory_filters.h"

#include <gtest/gtest.h>

namespace zivo::memory {
namespace {

// "call Sam" is noise for its length alone, while three words with one real word among the
// fillers, as in "yeah okay Friday", are kept.
TEST(MemoryNoise, ShortOrFillerOnlyTextIsNoise) {
    const std::pair<const char*, bool> cases[] = {
        {"yeah okay so", true},
        {"call Sam", true},
        {"", true},
        {"!!! ...", true},
        {"um, well, you know, I mean, like", true},
        {"Y’know ok alright", false},  // "y'know" loses its apostrophe: "yknow" is no filler
        {"so we agreed on Friday", false},
        {"yeah okay Friday", false},
    };
    for (const auto& [text, noise] : cases) EXPECT_EQ(isMemoryNoise(QString::fromUtf8(text)), noise) << text;
}

// The limit is inclusive: 3 of 5 words is 60 % and counts, 3 of 6 is 50 % and does not. With
// repeats counted, "five" four times plus "nope" gives 4 of 5.
TEST(MemoryEcho, SixtyPercentOfHeardWordsFromTheReplyIsAnEcho) {
    const QString reply = QStringLiteral("It is five o’clock and sunny in Leeds.");
    const std::tuple<const char*, const char*, bool> cases[] = {
        // 3 of 5 words were said: exactly 60 %.
        {"it is five said Sam", "", false},
        {"it is five said Sam", "reply", true},
        {"it is five said Sam today", "reply", false},  // 3 of 6
        {"five five five five nope", "reply", true},    // repeats count
        {"o'clock sunny Leeds", "reply", true},         // typographic apostrophe matches
        {"...", "reply", false},                        // no heard words
        {"it is five", "!!!", false},                   // nothing was said in words
    };
    for (const auto& [heard, recent, echo] : cases) {
        // The word "reply" in a row is shorthand for the full sentence above; other values are
        // used as written.
        const QString said = QString::fromUtf8(recent) == u"reply" ? reply : QString::fromUtf8(recent);
        EXPECT_EQ(isLikelyEcho(QString::fromUtf8(heard), said), echo) << heard << " / " << recent;
    }
}

}  // namespace
}  // namespace zivo::memory
