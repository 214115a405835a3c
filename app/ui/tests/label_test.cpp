/*
 * Checks the label and glyph factories: which font parts, colours and names they set, and how text
 * is kept when line spacing turns it into rich text. A label with a line height shows generated
 * markup, so the text as given is kept in the `plain` property, which the later text changes are
 * checked against too.
 */
#include "app/ui/label.h"

#include "app/ui/fonts.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace zivo::ui {
namespace {

TEST(Label, SetsOnlyTheFontPartsItsStyleNames) {
    // The default font differs between platforms, so the expected values are taken from an
    // untouched label.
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
        // Qt sets this attribute once a widget is given a font of its own. The first case must
        // leave it unset, so that the label goes on following its parent's font.
        EXPECT_EQ(label->testAttribute(Qt::WA_SetFont), c.ownFont) << c.style.pixelSize;
        EXPECT_EQ(label->font().pixelSize(), c.pixelSize);
        EXPECT_EQ(label->font().weight(), c.weight);
        // The tags in the text must appear as typed, not turn it bold.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_TRUE(label->wordWrap());
    }
}

TEST(Label, TakesItsColourAndName) {
    std::unique_ptr<QLabel> label(ui::label(
        QStringLiteral("Checking…"), {.colour = QColor(0x80, 0x80, 0x80), .name = QStringLiteral("mail-checking")}));
    EXPECT_EQ(label->objectName(), QStringLiteral("mail-checking"));
    // The colour is applied as the label's own style sheet, so that is where the test reads it;
    // without a colour the sheet stays empty.
    EXPECT_EQ(label->styleSheet(), QStringLiteral("color: #808080"));
    std::unique_ptr<QLabel> uncoloured(ui::label(QStringLiteral("Checking…")));
    EXPECT_TRUE(uncoloured->styleSheet().isEmpty());
}

// Labels wrap unless the style says otherwise, as the first test shows, so `wraps` is turned off
// here.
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
    // The alpha comes first, as #aarrggbb; an opaque colour is written without it, as in #808080
    // above.
    EXPECT_EQ(label->styleSheet(), QStringLiteral("color: #40808080"));
    // An invalid colour removes the rule again.
    setLabelColour(label.get(), {});
    EXPECT_TRUE(label->styleSheet().isEmpty());
}

TEST(Label, SpacedLinesKeepTheTextForToolsAndEscapeIt) {
    std::unique_ptr<QLabel> label(ui::label(QStringLiteral("1. <b>Wi-Fi</b>\n2. Scan"), {.lineHeight = 1.5}));
    EXPECT_EQ(label->textFormat(), Qt::RichText);
    // 1.5 becomes 150%. The typed tags are escaped while the line break becomes a real <br>, so
    // only the factory's own markup takes effect.
    EXPECT_EQ(label->text(),
              QStringLiteral("<div style=\"line-height: 150%;\">1. &lt;b&gt;Wi-Fi&lt;/b&gt;<br>2. Scan</div>"));
    // Tools and screen readers get the text as it was given, without the markup.
    EXPECT_EQ(label->property("plain").toString(), QStringLiteral("1. <b>Wi-Fi</b>\n2. Scan"));
    EXPECT_EQ(label->accessibleName(), QStringLiteral("1. <b>Wi-Fi</b>\n2. Scan"));

    // A new text keeps the spacing the label was made with.
    setLabelText(label.get(), QStringLiteral("Done"));
    EXPECT_EQ(label->text(), QStringLiteral("<div style=\"line-height: 150%;\">Done</div>"));
    EXPECT_EQ(label->property("plain").toString(), QStringLiteral("Done"));

    std::unique_ptr<QLabel> single(ui::label(QStringLiteral("Ready")));
    // A label without spacing stays plain text, and its `plain` property is filled in as well, so
    // callers can compare texts the same way for both sorts.
    setLabelText(single.get(), QStringLiteral("<i>Set</i>"));
    EXPECT_EQ(single->textFormat(), Qt::PlainText);
    EXPECT_EQ(single->text(), QStringLiteral("<i>Set</i>"));
    EXPECT_EQ(single->property("plain").toString(), QStringLiteral("<i>Set</i>"));
}

TEST(GlyphLabel, IsTheGlyphAsTextOrAsAPictureInASquareOfItsSize) {
    std::unique_ptr<QLabel> text(glyphLabel(u'\ue88a', {.size = 17, .colour = QColor(0x26, 0xA5, 0x8B)}));
    EXPECT_EQ(text->text(), QString(QChar(u'\ue88a')));
    EXPECT_EQ(text->font().family(), materialIconFamily());
    EXPECT_EQ(text->size(), QSize(17, 17));
    // QColor writes its hex digits in lower case.
    EXPECT_EQ(text->styleSheet(), QStringLiteral("color: #26a58b"));

    std::unique_ptr<QLabel> picture(glyphLabel(u'\ue88a', {.size = 22, .colour = Qt::black, .picture = true}));
    EXPECT_TRUE(picture->text().isEmpty());
    // Measured in device-independent units, so the check holds at any screen scale.
    EXPECT_EQ(picture->pixmap().deviceIndependentSize(), QSizeF(22, 22));
    EXPECT_EQ(picture->size(), QSize(22, 22));
}

}  // namespace
}  // namespace zivo::ui
