#include "app/reminders/parser/parse_buffer.h"
#include "app/reminders/parser/parser_pattern.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

TEST(ParseBuffer, FoldsOnlyAsciiCapitalsAndTypographicApostrophes) {
    const ParseBuffer buffer(QStringLiteral("Don’t ÉAT ‘Pie’"));
    EXPECT_EQ(buffer.working(), QStringLiteral("don't Éat 'pie'"));
    EXPECT_EQ(buffer.working().size(), buffer.input().size());
}

TEST(ParseBuffer, TakeTrimsTheSpanAndNeverTakesBlankedTextAgain) {
    ParseBuffer buffer(QStringLiteral("Call Mum  Tomorrow  at 6"));
    const ParserPattern tomorrow(R"(\s+tomorrow\s+)");
    const auto first = buffer.first(tomorrow);
    ASSERT_TRUE(first.has_value());
    buffer.take(*first, ParsedPartKind::date);
    buffer.take(*first, ParsedPartKind::date);
    buffer.take(10, 18, ParsedPartKind::time);

    ASSERT_EQ(buffer.parts().size(), 1u);
    EXPECT_EQ(buffer.parts()[0], (ParsedPart{ParsedPartKind::date, 10, 18, QStringLiteral("Tomorrow")}));
    EXPECT_EQ(buffer.working(), QStringLiteral("call mum            at 6"));
    EXPECT_FALSE(buffer.first(tomorrow).has_value());
}

}  // namespace
}  // namespace zivo::reminders
