/*
 * Exercises switch rows, chips, icon buttons and glyph icons through what a user or a screen
 * reader would get from them: label text, checked state, accessible name and drawn pixels. Labels
 * are found again by their text, and clicks on a label are sent to it as mouse events, so neither
 * a real pointer nor access to private members is needed. Drawn glyphs are compared only with each
 * other, so no reference picture has to match the fonts of the machine.
 */
#include "app/ui/chip.h"
#include "app/ui/icon_button.h"
#include "app/ui/sheet_widgets.h"
#include "app/ui/switch.h"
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

#include <vector>

namespace zivo::ui {
namespace {

// Compares the whole text, tags included, and returns the first match or null. Hidden labels are
// found too, so a test that cares about visibility has to check it separately.
QLabel* labelShowing(const QWidget& room, const QString& text) {
    for (QLabel* label : room.findChildren<QLabel*>())
        if (label->text() == text) return label;
    return nullptr;
}

// sendEvent delivers at once, so the effect of the click can be checked as soon as this returns,
// without running the event loop.
void clickOn(QWidget* widget) {
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The buttons still held after a release no longer include the left one, hence Qt::NoButton
    // beside Qt::LeftButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

TEST(SwitchRow, AClickOnTheTitleFlipsTheSwitchOnlyWhileItIsEnabled) {
    QWidget room;
    auto* column = new QVBoxLayout(&room);
    auto* row = new SwitchRow(QStringLiteral("Use <b>AI</b>"), QStringLiteral("Sends <i>lines</i>"), false,
                              {.name = QStringLiteral("ai")}, &room);
    column->addWidget(row);
    QAbstractButton* box = row->control();
    room.show();
    QApplication::processEvents();
    QLabel* title = labelShowing(room, QStringLiteral("Use <b>AI</b>"));
    ASSERT_NE(title, nullptr);
    // text() returns the tags whatever the format, so only the format proves that they are shown
    // literally and not as bold type.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    ASSERT_NE(labelShowing(room, QStringLiteral("Sends <i>lines</i>")), nullptr);
    EXPECT_EQ(box->objectName(), QStringLiteral("ai"));
    EXPECT_EQ(box->accessibleName(), QStringLiteral("Use <b>AI</b>"));

    clickOn(title);
    EXPECT_TRUE(box->isChecked());
    // Only the control is disabled; the title still gets the click. The switch is on by now, so a
    // row that ignored the control's state would turn it off.
    box->setEnabled(false);
    clickOn(title);
    EXPECT_TRUE(box->isChecked());
}

TEST(SwitchRow, NoLineLeavesOnlyTheSwitchAndItsTitle) {
    QWidget room;
    auto* column = new QVBoxLayout(&room);
    column->addWidget(new SwitchRow(QStringLiteral("Launch"), {}, true, {.name = QStringLiteral("launch")}, &room));
    // findChildren counts hidden labels as well, so an empty line may not leave even an invisible
    // label behind.
    EXPECT_EQ(room.findChildren<QLabel*>().size(), 1);
}

TEST(SwitchRow, EveryLookShowsItsSwitchAndALineOnlyWhileItHasOne) {
    struct Case {
        SwitchLook look;
        bool painted;
    };
    // Only the painted look is expected to use the Switch class; the other looks must give some
    // other checkable button.
    for (const Case c : {Case{SwitchLook::box, false}, Case{SwitchLook::titledBox, false},
                         Case{SwitchLook::painted, true}, Case{SwitchLook::pill, false}}) {
        QWidget room;
        auto* column = new QVBoxLayout(&room);
        auto* row = new SwitchRow(QStringLiteral("Launch"), {}, true,
                                  {.look = c.look, .name = QStringLiteral("launch")}, &room);
        column->addWidget(row);
        // isVisible() is false while an ancestor is hidden, so without this the line would count
        // as invisible even when it has text.
        room.show();
        EXPECT_EQ(dynamic_cast<Switch*>(row->control()) != nullptr, c.painted) << int(c.look);
        EXPECT_TRUE(row->control()->isChecked()) << int(c.look);
        EXPECT_EQ(labelShowing(room, QStringLiteral("At login")), nullptr) << int(c.look);
        row->setLine(QStringLiteral("At login"));
        QLabel* line = labelShowing(room, QStringLiteral("At login"));
        ASSERT_NE(line, nullptr) << int(c.look);
        EXPECT_TRUE(line->isVisible()) << int(c.look);
        row->setLine({});
        // The pointer found earlier is used again, because a search by text could miss an emptied
        // label. The row must therefore hide its label and not delete it.
        EXPECT_FALSE(line->isVisible()) << int(c.look);
    }
}

// With a listener for wishes, a click reports the wanted state and leaves the shown one alone;
// setOn changes what is shown. While off, a click wishes true and the row stays off; after
// setOn(true), a click wishes false and it stays on. The two entries also prove that setOn itself
// reports nothing.
TEST(SwitchRow, ARowThatReportsWishesShowsOnlyWhatItIsTold) {
    SwitchRow row(QStringLiteral("Mute"), {}, false, {.look = SwitchLook::painted});
    std::vector<bool> wishes;
    row.reportWishes([&wishes](bool wanted) { wishes.push_back(wanted); });
    row.control()->click();
    EXPECT_FALSE(row.control()->isChecked());
    row.setOn(true);
    row.control()->click();
    EXPECT_TRUE(row.control()->isChecked());
    EXPECT_EQ(wishes, std::vector<bool>({true, false}));
}

TEST(Chip, AnAmpersandIsShownAsItselfAndReadAloudOnce) {
    std::unique_ptr<QPushButton> button(chip(QStringLiteral("Bins & recycling")));
    // Qt takes a single ampersand in a button's text as the mark of a shortcut key, so the text
    // doubles it, while the accessible name keeps one.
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
    // An empty family stands for the missing icon font. The button has no parent, so the
    // unique_ptr is its sole owner.
    std::unique_ptr<QToolButton> missing(
        new IconButton(0xe050, QStringLiteral("Read it to me"), {.flat = true, .family = QString()}));
    EXPECT_EQ(missing->text(), QStringLiteral("Read it to me"));
    EXPECT_TRUE(missing->icon().isNull());
    std::unique_ptr<QToolButton> drawn(
        new IconButton(0xe050, QStringLiteral("Read it to me"), {.flat = true, .family = QStringLiteral("Sans")}));
    EXPECT_TRUE(drawn->text().isEmpty());
    EXPECT_FALSE(drawn->icon().isNull());
    EXPECT_EQ(drawn->toolTip(), QStringLiteral("Read it to me"));
    EXPECT_EQ(drawn->accessibleName(), QStringLiteral("Read it to me"));
}

TEST(IconButton, AFlatOneDrawsItsGlyphAgainInANewColourOrGlyph) {
    const auto image = [](const QToolButton& button) { return button.icon().pixmap(18, 18).toImage(); };
    IconButton button(u'W', QStringLiteral("Wave"),
                      {.flat = true, .colour = Qt::red, .family = QStringLiteral("Sans")});
    const QImage red = image(button);
    button.setColour(Qt::blue);
    const QImage blue = image(button);
    EXPECT_NE(red, blue);
    button.setGlyph(u'M');
    // The colour is still blue here, so only the new glyph can make the images differ.
    EXPECT_NE(image(button), blue);
}

TEST(GlyphIcon, ADisabledButtonGreysItsGlyphUnlessAskedToKeepItsColour) {
    const QColor red(220, 20, 20);
    struct Case {
        WhenDisabled whenDisabled;
        bool sameAsEnabled;
    };
    // The same icon is drawn in both modes, so a difference can come only from how the disabled
    // state is treated.
    for (const Case c : {Case{WhenDisabled::greyed, false}, Case{WhenDisabled::same, true}}) {
        const QIcon icon = glyphIcon(QStringLiteral("Sans"), u'W', red, 18, c.whenDisabled);
        const QImage enabled = icon.pixmap(18, 18).toImage();
        const QImage disabled = icon.pixmap(18, 18, QIcon::Disabled).toImage();
        EXPECT_EQ(enabled == disabled, c.sameAsEnabled) << int(c.whenDisabled);
    }
}

}  // namespace
}  // namespace zivo::ui
