#include "host/services/desktop/context_menu.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>

#include <optional>
#include <vector>

using namespace zivo::host;

TEST(QtContextMenu, AnswersThePickedIndexAfterTheMenuClosesWithoutBlocking) {
    zivo::testing::ensureQtApp();
    desktop::QtContextMenu menu;
    std::vector<std::optional<int>> answers;
    const auto record = [&](std::optional<int> picked) { answers.push_back(picked); };

    menu.pop({}, record);
    ASSERT_EQ(answers, (std::vector<std::optional<int>>{std::nullopt}));

    for (const bool choose : {true, false}) {
        answers.clear();
        menu.pop({"One", "Two", "Three"}, record);
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(answers.empty());  // pop returned with the menu still open
        if (choose) {
            shown->actions().at(2)->trigger();
        }
        // As a click outside or on an item does: closed, so the menu goes.
        QPointer<QMenu> closing = shown;
        shown->close();
        // Deferred deletes wait for a return to the event loop that posted
        // them; the test's waiting loop never returns there.
        ASSERT_TRUE(zivo::testing::waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !answers.empty() && closing.isNull();
        }));
        EXPECT_EQ(answers.front(), choose ? std::optional(2) : std::nullopt);
    }
}
