#include "app/reminders/widgets/snooze_choices.h"
#include "app/reminders/widgets/custom_snooze_dialog.h"
#include "app/reminders/widgets/gradient_button.h"
#include "app/reminders/widgets/speech_bubble.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace zivo::reminders {
namespace {

using namespace std::chrono_literals;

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
            desktop_theme::ZivoTheme::light(), [this](Microseconds d) { picks.push_back(d); }, &window);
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
    SpeechBubble bubble(QStringLiteral("<b>call mum</b>"), 340, desktop_theme::ZivoTheme::dark());
    EXPECT_EQ(bubble.label()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bubble.text(), QStringLiteral("<b>call mum</b>"));
    EXPECT_EQ(bubble.maximumWidth(), 340);
}

}  // namespace
}  // namespace zivo::reminders
