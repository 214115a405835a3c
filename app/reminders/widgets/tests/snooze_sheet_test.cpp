#include "app/reminders/widgets/snooze_sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace zivo::reminders {
namespace {

using namespace std::chrono_literals;

class SnoozeSheetTest : public ::testing::Test {
protected:
    SnoozeSheetTest() {
        window.resize(600, 700);
        window.show();
    }
    SnoozeSheet* open(bool embedded) {
        return SnoozeSheet::open(&window, QStringLiteral("Water the plants"), ui::ZivoTheme::light(), embedded,
                                 [this](std::optional<Microseconds> choice) { answers.push_back(choice); });
    }
    QAbstractButton* button(const QString& text) {
        for (auto* candidate : window.findChildren<QAbstractButton*>())
            if ((candidate->text() == text || candidate->accessibleName() == text) && candidate->isVisible())
                return candidate;
        return nullptr;
    }

    QWidget window;
    std::vector<std::optional<Microseconds>> answers;
};

TEST_F(SnoozeSheetTest, APickClosesWithItsDurationAndDeleteWithZero) {
    open(false);
    QApplication::processEvents();
    ASSERT_NE(button(QStringLiteral("10 min")), nullptr);
    button(QStringLiteral("10 min"))->click();
    open(true);
    QApplication::processEvents();
    button(QStringLiteral("Delete reminder"))->click();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::optional<Microseconds>(600s));
    EXPECT_EQ(answers[1], std::optional<Microseconds>(0s));
}

TEST_F(SnoozeSheetTest, AClickBesideItDismissesWithNothing) {
    SnoozeSheet* sheet = open(true);
    QApplication::processEvents();
    EXPECT_LE(sheet->card()->width(), 420);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(sheet, &press);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);
}

TEST_F(SnoozeSheetTest, OutsideTheRoomsItIsASheetAlongTheBottom) {
    SnoozeSheet* sheet = open(false);
    QApplication::processEvents();
    EXPECT_EQ(sheet->card()->width(), window.width());
    EXPECT_EQ(sheet->card()->geometry().bottom(), window.height() - 1);
}

TEST_F(SnoozeSheetTest, ALongTitleIsCutAfterTwoLines) {
    const QString title = QStringLiteral(
        "Water the plants on the balcony before the sun gets too hot and they wilt "
        "again, then sweep the steps and bring the cushions in");
    SnoozeSheet::open(&window, title, ui::ZivoTheme::light(), true, [](std::optional<Microseconds>) {});
    QApplication::processEvents();
    auto* heading = window.findChild<QLabel*>(QStringLiteral("snooze-sheet-title"));
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->text().endsWith(QStringLiteral("…")));
    EXPECT_LT(heading->height(), 3 * heading->fontMetrics().lineSpacing());
    EXPECT_GT(heading->height(), heading->fontMetrics().lineSpacing());
}

}  // namespace
}  // namespace zivo::reminders
