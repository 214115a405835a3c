/*
 * Checks what the button factory sets from its style: the properties for the theme, the optional
 * parts, and the name for screen readers. The buttons have no parent, so each test owns its button
 * through a unique_ptr.
 */
#include "app/ui/button.h"

#include <gtest/gtest.h>

#include <memory>

namespace zivo::ui {
namespace {

TEST(Button, ItsKindIsWhatTheThemeDrawsItBy) {
    struct Case {
        ButtonKind kind;
        bool filled;
        bool flat;
    };
    // A tonal button is neither filled nor flat, so the two properties together tell the three
    // kinds apart. The flat property and isFlat() must agree.
    for (const Case& c : {Case{ButtonKind::filled, true, false}, Case{ButtonKind::tonal, false, false},
                          Case{ButtonKind::text, false, true}}) {
        std::unique_ptr<QPushButton> button(ui::button(QStringLiteral("Save"), {.kind = c.kind}));
        EXPECT_EQ(button->property("filled").toBool(), c.filled);
        EXPECT_EQ(button->property("flat").toBool(), c.flat);
        EXPECT_EQ(button->isFlat(), c.flat);
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    }
}

// Sets several parts at once, each to a value that can be read back from the widget.
TEST(Button, TakesItsNameIconAndOwnRules) {
    std::unique_ptr<QPushButton> button(
        ui::button(QStringLiteral("Add device"), {.name = QStringLiteral("add"),
                                                  .glyph = 0xe145,
                                                  .iconSize = 16,
                                                  .fontSize = 12,
                                                  .sheet = QStringLiteral("QPushButton { padding: 0; }"),
                                                  .pointingHand = false}));
    EXPECT_EQ(button->objectName(), QStringLiteral("add"));
    EXPECT_EQ(button->iconSize(), QSize(16, 16));
    EXPECT_EQ(button->font().family(), QStringLiteral("ZivoRounded"));
    EXPECT_EQ(button->font().pixelSize(), 12);
    EXPECT_EQ(button->styleSheet(), QStringLiteral("QPushButton { padding: 0; }"));
    EXPECT_NE(button->cursor().shape(), Qt::PointingHandCursor);
    // The text is "Add device", yet no accessible name is set because textIsName was left out.
    EXPECT_TRUE(button->accessibleName().isEmpty());
}

TEST(Button, ItsTextIsItsNameOnlyWhenTheStyleSaysSo) {
    std::unique_ptr<QPushButton> named(ui::button(QStringLiteral("Cancel"), {.textIsName = true}));
    EXPECT_EQ(named->accessibleName(), QStringLiteral("Cancel"));
    std::unique_ptr<QPushButton> changing(ui::button(QStringLiteral("Preview voice")));
    // A fixed accessible name would still say "Preview voice" after this change; when it is empty,
    // Qt's accessibility reads the button's current text.
    changing->setText(QStringLiteral("Speaking…"));
    EXPECT_TRUE(changing->accessibleName().isEmpty());
}

}  // namespace
}  // namespace zivo::ui
