#include "app/reminders/widgets/snooze_choices.h"
#include "app/reminders/widgets/custom_snooze_dialog.h"
#include "app/reminders/widgets/gradient_button.h"
#include "app/reminders/widgets/speech_bubble.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace zivo::reminders {
namespace {

using namespace std::chrono_literals;
using zivo::testing::drainEvents;

QAbstractButton* button(QWidget& root, const QString& name) {
    for (auto* candidate : root.findChildren<QAbstractButton*>()) {
        if (candidate->text() == name && candidate->isVisible()) return candidate;
    }
    return nullptr;
}

class SnoozeChoicesTest : public ::testing::Test {
protected:
    SnoozeChoicesTest() {
        window.resize(380, 520);
        choices = new SnoozeChoices(
            ui::ZivoTheme::light(), [this](Microseconds d) { picks.push_back(d); }, &window);
        window.show();
    }
    CustomSnoozeDialog* dialog() { return window.findChild<CustomSnoozeDialog*>(); }

    QWidget window;
    SnoozeChoices* choices;
    std::vector<Microseconds> picks;
};

TEST_F(SnoozeChoicesTest, ADurationChipPicksAtOnce) {
    const std::pair<const char*, Microseconds> cases[] = {{"5 min", 5min}, {"10 min", 10min}, {"30 min", 30min}};
    for (const auto& [label, duration] : cases) {
        picks.clear();
        button(window, QString::fromUtf8(label))->click();
        EXPECT_EQ(picks, std::vector<Microseconds>{duration}) << label;
    }
}

TEST_F(SnoozeChoicesTest, CustomOpensInsideTheWindowAndPicksOnlyWhenAnswered) {
    button(window, QStringLiteral("Custom…"))->click();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_FALSE(dialog()->isWindow());
    EXPECT_EQ(dialog()->geometry(), window.rect());
    EXPECT_EQ(dialog()->minutes(), 45);
    button(window, QStringLiteral("Cancel"))->click();
    EXPECT_TRUE(picks.empty());

    button(window, QStringLiteral("Custom…"))->click();
    CustomSnoozeDialog* open = window.findChildren<CustomSnoozeDialog*>().back();
    open->slider()->setValue(open->slider()->maximum());
    EXPECT_EQ(open->minutes(), 240);
    open->slider()->setValue(open->slider()->minimum());
    EXPECT_EQ(open->minutes(), 5);
    open->slider()->setValue(18);
    open->answer(true);
    EXPECT_EQ(picks, std::vector<Microseconds>{90min});
}

void press(QWidget* target, Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

TEST_F(SnoozeChoicesTest, TheDialogAnswersToKeysFromItsSlider) {
    const struct {
        std::vector<Qt::Key> keys;
        std::vector<Microseconds> picks;
    } cases[] = {
        {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}, {55min}},
        {{Qt::Key_Left, Qt::Key_Enter}, {40min}},
        {{Qt::Key_End, Qt::Key_Return}, {240min}},
        {{Qt::Key_Right, Qt::Key_Escape}, {}},
    };
    for (const auto& c : cases) {
        picks.clear();
        button(window, QStringLiteral("Custom…"))->click();
        CustomSnoozeDialog* open = window.findChildren<CustomSnoozeDialog*>().back();
        for (Qt::Key key : c.keys) press(open->slider(), key);
        EXPECT_EQ(picks, c.picks);
        EXPECT_FALSE(open->isVisible());
        drainEvents();
    }
}

void tap(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &up);
}

// Tab keeps to the dialog: Space after any number of Tabs from the slider
// snoozes for the time the dialog shows, on its Snooze button, or not at
// all; never on a chip behind it.
TEST_F(SnoozeChoicesTest, SpaceAfterTabsSnoozesForTheTimeShownOrNotAtAll) {
    const struct {
        Qt::Key start;
        int tabs;
        bool backwards;
        std::vector<Microseconds> picks;
        bool open;
    } cases[] = {
        {Qt::Key_End, 0, false, {}, true},        {Qt::Key_End, 1, false, {}, false},
        {Qt::Key_End, 2, false, {240min}, false}, {Qt::Key_End, 3, false, {}, true},
        {Qt::Key_End, 4, false, {}, false},       {Qt::Key_Home, 5, false, {5min}, false},
        {Qt::Key_Right, 7, false, {}, false},     {Qt::Key_Right, 1, true, {50min}, false},
        {Qt::Key_Left, 2, true, {}, false},       {Qt::Key_Left, 3, true, {}, true},
    };
    for (const auto& c : cases) {
        picks.clear();
        button(window, QStringLiteral("Custom…"))->click();
        CustomSnoozeDialog* open = window.findChildren<CustomSnoozeDialog*>().back();
        ASSERT_EQ(window.focusWidget(), open->slider());
        tap(open->slider(), c.start);
        for (int i = 0; i < c.tabs; ++i)
            tap(window.focusWidget(), c.backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                c.backwards ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(open->isAncestorOf(window.focusWidget())) << c.tabs << " tabs";
        const std::vector<Microseconds> shown{std::chrono::minutes(open->minutes())};
        tap(window.focusWidget(), Qt::Key_Space);
        EXPECT_EQ(picks, c.picks) << c.tabs << " tabs";
        if (!c.picks.empty()) {
            EXPECT_EQ(picks, shown);
        }
        EXPECT_EQ(open->isVisible(), c.open) << c.tabs << " tabs";
        if (c.open) open->answer(false);
        drainEvents();
    }
}

// A desktop panel: translucent, and keeping the keyboard away from itself.
TEST(CustomSnoozeDialogTest, InATranslucentPanelItsCardIsOpaqueReadableAndTakesTheKeyboard) {
    for (const auto& theme : {ui::ZivoTheme::light(), ui::ZivoTheme::dark()}) {
        QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        panel.setAttribute(Qt::WA_TranslucentBackground);
        panel.resize(400, 420);
        panel.show();
        std::optional<std::optional<Microseconds>> answer;
        CustomSnoozeDialog* dialog = CustomSnoozeDialog::open(&panel, theme, [&](auto a) { answer = a; });
        EXPECT_FALSE(panel.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_EQ(panel.focusWidget(), dialog->slider());

        // Inside its rounded corners.
        const QRect card = dialog->cardRect().adjusted(6, 6, -6, -6);
        ASSERT_TRUE(panel.rect().contains(card));
        QImage image = panel.grab(card).toImage().convertToFormat(QImage::Format_ARGB32);
        int unlike = 0;
        const QRgb fill = theme.scheme.surface.rgb();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                ASSERT_EQ(qAlpha(image.pixel(x, y)), 255) << x << "," << y;
                if (image.pixel(x, y) != fill) ++unlike;
            }
        }
        // The title, the choice and the controls stand out from the card.
        EXPECT_GT(unlike, image.width() * image.height() / 50);

        press(dialog->slider(), Qt::Key_Escape);
        ASSERT_TRUE(answer.has_value());
        EXPECT_FALSE(answer->has_value());
        EXPECT_TRUE(panel.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    }
}

TEST(GradientButtonTest, WithoutAnActionItIsDisabled) {
    int taps = 0;
    GradientButton button({.label = QStringLiteral("Done!")}, nullptr);
    EXPECT_FALSE(button.isEnabled());
    button.setAction([&] { ++taps; });
    EXPECT_TRUE(button.isEnabled());
    button.click();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(GradientButton({.label = QStringLiteral("x"), .compact = true}, nullptr).sizeHint().height(), 40 + 3);
    EXPECT_EQ(button.sizeHint().height(), 52 + 6);
}

TEST(SpeechBubbleTest, ShowsMarkupAsPlainText) {
    SpeechBubble bubble(QStringLiteral("<b>call mum</b>"), 340, ui::ZivoTheme::dark());
    EXPECT_EQ(bubble.label()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bubble.text(), QStringLiteral("<b>call mum</b>"));
    EXPECT_EQ(bubble.maximumWidth(), 340);
}

}  // namespace
}  // namespace zivo::reminders
