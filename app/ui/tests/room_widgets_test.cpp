#include "app/ui/chip.h"
#include "app/ui/icon_button.h"
#include "app/ui/sheet_widgets.h"
#include "app/ui/switch_row.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zivo::ui {
namespace {

QLabel* labelShowing(const QWidget& room, const QString& text) {
    for (QLabel* label : room.findChildren<QLabel*>())
        if (label->text() == text) return label;
    return nullptr;
}

void clickOn(QWidget* widget) {
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

TEST(SwitchRow, AClickOnTheTitleFlipsTheSwitchOnlyWhileItIsEnabled) {
    QWidget room;
    auto* column = new QVBoxLayout(&room);
    QCheckBox* box = switchRow(QStringLiteral("Use <b>AI</b>"), QStringLiteral("Sends <i>lines</i>"), false,
                               QStringLiteral("ai"), column, &room);
    room.show();
    QApplication::processEvents();
    QLabel* title = labelShowing(room, QStringLiteral("Use <b>AI</b>"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    ASSERT_NE(labelShowing(room, QStringLiteral("Sends <i>lines</i>")), nullptr);
    EXPECT_EQ(box->objectName(), QStringLiteral("ai"));
    EXPECT_EQ(box->accessibleName(), QStringLiteral("Use <b>AI</b>"));

    clickOn(title);
    EXPECT_TRUE(box->isChecked());
    box->setEnabled(false);
    clickOn(title);
    EXPECT_TRUE(box->isChecked());
}

TEST(SwitchRow, NoLineLeavesOnlyTheSwitchAndItsTitle) {
    QWidget room;
    auto* column = new QVBoxLayout(&room);
    switchRow(QStringLiteral("Launch"), {}, true, QStringLiteral("launch"), column, &room);
    EXPECT_EQ(room.findChildren<QLabel*>().size(), 1);
}

TEST(Chip, AnAmpersandIsShownAsItselfAndReadAloudOnce) {
    std::unique_ptr<QPushButton> button(chip(QStringLiteral("Bins & recycling")));
    EXPECT_EQ(button->text(), QStringLiteral("Bins && recycling"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Bins & recycling"));
    EXPECT_TRUE(button->shortcut().isEmpty());
}

TEST(Chip, AOneShotChipNeverStaysChecked) {
    std::unique_ptr<QPushButton> button(chip(QStringLiteral("Friday"), {.checkable = false}));
    button->click();
    EXPECT_FALSE(button->isChecked());
}

TEST(IconButton, ItsTipStandsAsItsTextWhereTheIconFontIsMissing) {
    std::unique_ptr<QToolButton> missing(iconButton(QString(), 0xe050, QStringLiteral("Read it to me")));
    EXPECT_EQ(missing->text(), QStringLiteral("Read it to me"));
    EXPECT_TRUE(missing->icon().isNull());
    std::unique_ptr<QToolButton> drawn(iconButton(QStringLiteral("Sans"), 0xe050, QStringLiteral("Read it to me")));
    EXPECT_TRUE(drawn->text().isEmpty());
    EXPECT_FALSE(drawn->icon().isNull());
    EXPECT_EQ(drawn->toolTip(), QStringLiteral("Read it to me"));
    EXPECT_EQ(drawn->accessibleName(), QStringLiteral("Read it to me"));
}

TEST(GlyphIcon, ADisabledButtonGreysItsGlyphUnlessAskedToKeepItsColour) {
    const QColor red(220, 20, 20);
    struct Case {
        WhenDisabled whenDisabled;
        bool sameAsEnabled;
    };
    for (const Case c : {Case{WhenDisabled::greyed, false}, Case{WhenDisabled::same, true}}) {
        const QIcon icon = glyphIcon(QStringLiteral("Sans"), u'W', red, 18, c.whenDisabled);
        const QImage enabled = icon.pixmap(18, 18).toImage();
        const QImage disabled = icon.pixmap(18, 18, QIcon::Disabled).toImage();
        EXPECT_EQ(enabled == disabled, c.sameAsEnabled) << int(c.whenDisabled);
    }
}

}  // namespace
}  // namespace zivo::ui
