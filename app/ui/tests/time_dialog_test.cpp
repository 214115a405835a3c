/*
 * Checks both ways of asking for a time: a separate dialog, with either set of answer buttons, and
 * an overlay inside a host widget. Each test finds the field and buttons by object names built
 * from the style's name, changes the time, presses an answer and looks at what comes back.
 */
#include "app/ui/time_dialog.h"

#include "app/ui/picker_overlay.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace zivo::ui {
namespace {

TEST(TimeDialog, EitherKindOfAnswerGivesTheTimeTheUserSet) {
    struct Case {
        bool sheetAnswers;
        const char* press;
        int result;
    };
    const Case cases[] = {{true, "evening-ok", QDialog::Accepted},
                          {true, "evening-cancel", QDialog::Rejected},
                          {false, "evening-ok", QDialog::Accepted},
                          {false, "evening-cancel", QDialog::Rejected}};
    for (const Case& c : cases) {
        const std::unique_ptr<QDialog> dialog(
            timeDialog(nullptr, QTime(20, 0), {.name = QStringLiteral("evening"), .sheetAnswers = c.sheetAnswers}));
        EXPECT_EQ(dialog->objectName(), QStringLiteral("evening-dialog"));
        auto* edit = dialog->findChild<QTimeEdit*>(QStringLiteral("evening-edit"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(pickedTime(dialog.get()), QTime(20, 0));
        edit->setTime(QTime(21, 30));
        // open() returns at once, whereas exec() would block before the button could be clicked.
        dialog->open();
        auto* answer = dialog->findChild<QAbstractButton*>(QString::fromLatin1(c.press));
        ASSERT_NE(answer, nullptr) << c.press;
        answer->click();
        EXPECT_EQ(dialog->result(), c.result) << c.press << c.sheetAnswers;
        // The field's time is returned even after a cancel, so callers have to look at the result
        // to know whether it counts.
        EXPECT_EQ(pickedTime(dialog.get()), QTime(21, 30));
    }
}

TEST(TimeDialog, InsideTheWindowItAnswersOnceWithTheTimeOrNone) {
    struct Case {
        const char* press;
        std::optional<QTime> answer;
    };
    for (const Case& c : {Case{"evening-ok", QTime(21, 30)}, Case{"evening-cancel", std::nullopt}}) {
        QWidget host;
        host.resize(400, 300);
        host.show();
        std::vector<std::optional<QTime>> answers;
        PickerOverlay* overlay =
            askTimeOver(&host, QTime(20, 0), {.name = QStringLiteral("evening"), .twelveHour = true},
                        [&answers](std::optional<QTime> picked) { answers.push_back(picked); });
        EXPECT_EQ(overlay->objectName(), QStringLiteral("evening-dialog"));
        EXPECT_EQ(overlay->geometry(), host.rect());
        // The overlay must follow its host's size after it is made, not only cover it at the
        // start.
        host.resize(500, 360);
        EXPECT_EQ(overlay->geometry(), host.rect());
        auto* edit = host.findChild<QTimeEdit*>(QStringLiteral("evening-edit"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("8:00 PM"));
        edit->setTime(QTime(21, 30));
        auto* press = host.findChild<QAbstractButton*>(QString::fromLatin1(c.press));
        ASSERT_NE(press, nullptr) << c.press;
        press->click();
        // This second answer comes after the click and must be dropped: the list still holds a
        // single entry, and a cancel is not turned into a time. It also needs the overlay to
        // outlive the click.
        overlay->answer(true);
        EXPECT_EQ(answers, std::vector<std::optional<QTime>>({c.answer})) << c.press;
    }
}

}  // namespace
}  // namespace zivo::ui
