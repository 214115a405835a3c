#include "app/ui/time_dialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <memory>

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
        dialog->open();
        auto* answer = dialog->findChild<QAbstractButton*>(QString::fromLatin1(c.press));
        ASSERT_NE(answer, nullptr) << c.press;
        answer->click();
        EXPECT_EQ(dialog->result(), c.result) << c.press << c.sheetAnswers;
        EXPECT_EQ(pickedTime(dialog.get()), QTime(21, 30));
    }
}

}  // namespace
}  // namespace zivo::ui
