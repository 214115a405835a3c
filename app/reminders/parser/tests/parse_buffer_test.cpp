/*
 * Checks how ParseBuffer folds its working text, blanks what is taken and records the parts, with
 * positions that hold for both the input and the working text.
 */
#include "app/reminders/parser/parse_buffer.h"
#include "app/reminders/parser/parser_pattern.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

TEST(ParseBuffer, FoldsOnlyAsciiCapitalsAndTypographicApostrophes) {
    const ParseBuffer buffer(QStringLiteral("Don’t ÉAT ‘Pie’"));
    EXPECT_EQ(buffer.working(), QStringLiteral("don't Éat 'pie'"));
    // Folding must keep the length, or a position found in the working text would point at the
    // wrong input characters.
    EXPECT_EQ(buffer.working().size(), buffer.input().size());
}

TEST(ParseBuffer, TakeTrimsTheSpanAndNeverTakesBlankedTextAgain) {
    ParseBuffer buffer(QStringLiteral("Call Mum  Tomorrow  at 6"));
    const ParserPattern tomorrow(R"(\s+tomorrow\s+)");
    const auto first = buffer.first(tomorrow);
    ASSERT_TRUE(first.has_value());
    buffer.take(*first, ParsedPartKind::date);
    buffer.take(*first, ParsedPartKind::date);
    // This is the span already blanked by the first take, so neither repeat adds a part.
    buffer.take(10, 18, ParsedPartKind::time);

    ASSERT_EQ(buffer.parts().size(), 1u);
    // The match covers 8 to 20 with its spaces; trimming leaves 10 to 18, and the text keeps the
    // capital of the input.
    EXPECT_EQ(buffer.parts()[0], (ParsedPart{ParsedPartKind::date, 10, 18, QStringLiteral("Tomorrow")}));
    EXPECT_EQ(buffer.working(), QStringLiteral("call mum            at 6"));
    EXPECT_FALSE(buffer.first(tomorrow).has_value());
}

// Blanking the first "ab" would put a word start before the second, which
// the text before any take does not have.
TEST(ParseBuffer, TakeAllTakesTheMatchesOfTheTextBeforeAnyTake) {
    ParseBuffer buffer(QStringLiteral("abab ab"));
    buffer.takeAll(ParserPattern(R"(\bab)"), ParsedPartKind::filler);
    ASSERT_EQ(buffer.parts().size(), 2u);
    EXPECT_EQ(buffer.parts()[0].start, 0);
    EXPECT_EQ(buffer.parts()[1].start, 5);
    EXPECT_EQ(buffer.working(), QStringLiteral("  ab   "));
}

}  // namespace
}  // namespace zivo::reminders
