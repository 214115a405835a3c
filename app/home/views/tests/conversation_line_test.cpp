#include "app/home/views/conversation_line.h"

#include <QFont>

#include <gtest/gtest.h>

namespace zivo::home {
namespace {

// The heights it keeps must follow what changes the text's layout, and must
// not mix up the widths the column asks for in turn.
TEST(ConversationLineTest, KeptHeightsFollowTheTextTheFontAndEachWidthAskedFor) {
    ConversationLine line(QStringLiteral("Zivo: a short answer"));
    line.setWordWrap(true);
    line.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QLabel plain;
    plain.setWordWrap(true);
    const auto expected = [&](int width) {
        plain.setFont(line.font());
        plain.setText(line.text());
        return plain.heightForWidth(width);
    };

    for (int width : {600, 90, 600, 45, 90}) EXPECT_EQ(line.heightForWidth(width), expected(width)) << width;

    line.setText(QStringLiteral("Zivo: ") + QString(QStringLiteral("a much longer answer ")).repeated(12));
    EXPECT_GT(line.heightForWidth(90), line.heightForWidth(600));
    EXPECT_EQ(line.heightForWidth(90), expected(90));

    QFont large = line.font();
    large.setPointSizeF(large.pointSizeF() * 3);
    const int before = line.heightForWidth(600);
    line.setFont(large);
    EXPECT_GT(line.heightForWidth(600), before);
    EXPECT_EQ(line.heightForWidth(600), expected(600));
}

}  // namespace
}  // namespace zivo::home
