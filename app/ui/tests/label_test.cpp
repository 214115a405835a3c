#include "app/ui/label.h"

#include "app/ui/fonts.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace zivo::ui {
namespace {

TEST(Label, SetsOnlyTheFontPartsItsStyleNames) {
    const QFont plain = QLabel().font();
    struct Case {
        LabelStyle style;
        bool ownFont;
        int pixelSize;
        int weight;
    };
    const Case cases[] = {
        {{}, false, plain.pixelSize(), plain.weight()},
        {{.pixelSize = 15}, true, 15, QFont::Normal},
        {{.weight = QFont::Bold}, true, plain.pixelSize(), QFont::Bold},
        {{.pixelSize = 13, .weight = QFont::DemiBold}, true, 13, QFont::DemiBold},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QLabel> label(ui::label(QStringLiteral("<b>Nine</b>"), c.style));
        EXPECT_EQ(label->testAttribute(Qt::WA_SetFont), c.ownFont) << c.style.pixelSize;
        EXPECT_EQ(label->font().pixelSize(), c.pixelSize);
        EXPECT_EQ(label->font().weight(), c.weight);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_TRUE(label->wordWrap());
    }
}

TEST(Label, TakesItsColourAndName) {
    std::unique_ptr<QLabel> label(ui::label(
        QStringLiteral("Checking…"), {.colour = QColor(0x80, 0x80, 0x80), .name = QStringLiteral("mail-checking")}));
    EXPECT_EQ(label->objectName(), QStringLiteral("mail-checking"));
    EXPECT_EQ(label->styleSheet(), QStringLiteral("color: #808080"));
    std::unique_ptr<QLabel> uncoloured(ui::label(QStringLiteral("Checking…")));
    EXPECT_TRUE(uncoloured->styleSheet().isEmpty());
}

TEST(Label, TheRoundedFontAndOneLineComeFromTheStyle) {
    std::unique_ptr<QLabel> label(ui::label(
        QStringLiteral("Right now"), {.pixelSize = 14, .weight = QFont::DemiBold, .rounded = true, .wraps = false}));
    EXPECT_EQ(label->font().family(), kZivoRoundedFamily);
    EXPECT_EQ(label->font().pixelSize(), 14);
    EXPECT_EQ(label->font().weight(), QFont::DemiBold);
    EXPECT_FALSE(label->wordWrap());
}

TEST(Label, ATranslucentColourKeepsItsAlpha) {
    std::unique_ptr<QLabel> label(ui::label(QStringLiteral("Paused"), {.colour = QColor(0x80, 0x80, 0x80, 0x40)}));
    EXPECT_EQ(label->styleSheet(), QStringLiteral("color: #40808080"));
    setLabelColour(label.get(), {});
    EXPECT_TRUE(label->styleSheet().isEmpty());
}

}  // namespace
}  // namespace zivo::ui
