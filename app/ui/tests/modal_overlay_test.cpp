/*
 * Checks the keyboard behaviour of a picker dialog laid over a window: Tab stays inside it,
 * widgets behind cannot take the focus, and each closing key gives one answer and returns the
 * focus. The fixture builds an active window with two buttons, opens pickers over it and collects
 * their answers. Keys are sent straight to the focused widget, so a test's steps depend on where
 * the previous key left the focus.
 */
#include "app/ui/modal_overlay.h"
#include "app/ui/picker_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <optional>

namespace zivo::ui {
namespace {

using zivo::testing::waitUntil;

// Sends only the press, with no release after it. A failed ASSERT leaves this helper but not the
// calling test.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &event);
}

QString focused() {
    const QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

// A window with two buttons and a picker over them.
class ModalOverlayTest : public ::testing::Test {
protected:
    // The buttons are made by the member initializers before this body runs, and the layout then
    // gives them to the window. The window must be active, or QApplication reports no focused
    // widget.
    ModalOverlayTest() {
        auto* column = new QVBoxLayout(&window);
        for (QPushButton* b : {first, second}) column->addWidget(b);
        first->setObjectName(QStringLiteral("behind-first"));
        second->setObjectName(QStringLiteral("behind-second"));
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        waitUntil([this] { return window.isActiveWindow(); });
        first->setFocus();
    }
    // The dialog is not kept by the fixture; its answers arrive through the callback.
    PickerOverlay* open(QWidget* picker) {
        return new PickerOverlay(&window, QStringLiteral("When?"), QStringLiteral("when"), picker,
                                 [this](bool ok) { answers.push_back(ok); });
    }

    QWidget window;
    QPushButton* first = new QPushButton(QStringLiteral("First"));
    QPushButton* second = new QPushButton(QStringLiteral("Second"));
    std::vector<bool> answers;
};

TEST_F(ModalOverlayTest, TabAndShiftTabCycleThroughTheDialogOnly) {
    ASSERT_TRUE(window.isActiveWindow());
    auto* edit = new QLineEdit(QStringLiteral("8:00"));
    edit->setObjectName(QStringLiteral("when-edit"));
    open(edit);
    EXPECT_EQ(focused(), QStringLiteral("when-edit"));
    // The order is edit, cancel, ok. The fourth step goes past the edit again, so the walk wraps
    // round and ends on cancel, where the backward one starts.
    const QString forward[] = {QStringLiteral("when-cancel"), QStringLiteral("when-ok"), QStringLiteral("when-edit"),
                               QStringLiteral("when-cancel")};
    for (const QString& expected : forward) {
        press(Qt::Key_Tab);
        EXPECT_EQ(focused(), expected);
    }
    const QString backward[] = {QStringLiteral("when-edit"), QStringLiteral("when-ok"), QStringLiteral("when-cancel")};
    for (const QString& expected : backward) {
        // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), expected);
    }
    // Moving the focus must not answer the dialog.
    EXPECT_TRUE(answers.empty());
}

TEST_F(ModalOverlayTest, WhatLiesBehindCannotTakeTheFocusWhileItShows) {
    auto* edit = new QLineEdit(QStringLiteral("8:00"));
    edit->setObjectName(QStringLiteral("when-edit"));
    open(edit);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("when-cancel"));
    // Asks for the focus from code, without a key, so catching Tab alone would not be enough to
    // pass.
    second->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(focused(), QStringLiteral("when-cancel"));
    // Space on a control behind would act on it: it never has the focus.
    EXPECT_FALSE(second->hasFocus());
}

TEST_F(ModalOverlayTest, EscapeCancelsEnterAnswersAndTheFocusGoesBack) {
    // With no tabs the focus is in the edit, where Return accepts. One tab leads to cancel, where
    // Enter answers false, and two lead to ok, where Return answers true.
    const struct {
        Qt::Key key;
        int tabs;
        bool answer;
    } cases[] = {
        {Qt::Key_Escape, 0, false}, {Qt::Key_Return, 0, true}, {Qt::Key_Enter, 1, false}, {Qt::Key_Return, 2, true}};
    for (const auto& c : cases) {
        answers.clear();
        // The fixture focused the first button, so ending on the second shows that the focus
        // returns to where it was when the dialog opened.
        second->setFocus();
        auto* edit = new QLineEdit(QStringLiteral("8:00"));
        open(edit);
        for (int i = 0; i < c.tabs; ++i) press(Qt::Key_Tab);
        press(c.key);
        // The list was cleared at the start of the round, so this also proves that the dialog
        // answered exactly once.
        EXPECT_EQ(answers, std::vector<bool>{c.answer}) << c.key << " after " << c.tabs << " tabs";
        EXPECT_EQ(focused(), QStringLiteral("behind-second"));
        // Carries out pending deleteLater calls now, so the closed dialog is gone before the next
        // round. The focus is checked before this, as it must return on closing and not on
        // deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.findChild<ModalOverlay*>(), nullptr);
    }
}

TEST_F(ModalOverlayTest, WithoutAPickerItAsksWithItsOwnAnswersFromCancel) {
    // Without a picker there is no field to start in, so the focus begins on cancel and a single
    // Tab reaches ok.
    new PickerOverlay(&window, QStringLiteral("Discard?"), QStringLiteral("discard"), nullptr,
                      [this](bool ok) { answers.push_back(ok); },
                      {.cancel = QStringLiteral("Keep"), .ok = QStringLiteral("Drop")});
    auto* cancel = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->objectName(), QStringLiteral("discard-cancel"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Keep"));
    press(Qt::Key_Tab);
    EXPECT_EQ(qobject_cast<QPushButton*>(QApplication::focusWidget())->text(), QStringLiteral("Drop"));
    press(Qt::Key_Space);
    // A button clicks when Space is released, and press() sends only the first half.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
    EXPECT_EQ(answers, std::vector<bool>{true});
}

}  // namespace
}  // namespace zivo::ui
