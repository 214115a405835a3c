/*
 * Checks the message area of a window (one per window, replacing, undoing and closing by itself)
 * and the holder that limits a child's width. The message tests share a visible window with a
 * child inside it, and find the area's parts by object name.
 */
#include "app/ui/message_area.h"
#include "app/ui/content_width.h"
#include "testing/qt/qt_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zivo::ui {
namespace {

class MessageAreaTest : public ::testing::Test {
protected:
    // The inner widget belongs to the window, which deletes it.
    MessageAreaTest() {
        window.resize(600, 400);
        inner = new QWidget(&window);
        window.show();
    }
    QPushButton* undoButton() { return window.findChild<QPushButton*>(QStringLiteral("message-undo")); }

    QWidget window;
    QWidget* inner;
};

TEST_F(MessageAreaTest, OneAreaPerWindowAndANewMessageReplacesTheOld) {
    MessageArea& area = MessageArea::of(inner);
    // Asking from the window or from a widget inside it must give the same area.
    EXPECT_EQ(&MessageArea::of(&window), &area);
    QStringList shown;
    QObject::connect(&area, &MessageArea::shown, [&](const QString& text) { shown.append(text); });
    area.show(QStringLiteral("First"));
    area.show(QStringLiteral("<b>Second</b>"));
    EXPECT_EQ(area.text(), QStringLiteral("<b>Second</b>"));
    // The second message contains tags, which must be shown as typed.
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("message-text"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(shown, QStringList({QStringLiteral("First"), QStringLiteral("<b>Second</b>")}));
    EXPECT_FALSE(undoButton()->isVisible());
    EXPECT_LE(area.geometry().bottom(), window.height());
}

TEST_F(MessageAreaTest, UndoRunsOnceAndCloses) {
    MessageArea& area = MessageArea::of(inner);
    int undone = 0;
    // The third value makes the message persistent, so it cannot close by itself before the click.
    area.show({QStringLiteral("Deleted"), [&] { ++undone; }, true});
    ASSERT_TRUE(undoButton()->isVisible());
    undoButton()->click();
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(area.showing());
}

TEST_F(MessageAreaTest, ASelfDismissingMessageGoesAndAPersistentOneStays) {
    MessageArea& area = MessageArea::of(inner);
    area.show(QStringLiteral("Saved"));
    // The wait ends as soon as the message has gone; six seconds is only the limit.
    EXPECT_TRUE(testing::waitUntil([&] { return !area.showing(); }, std::chrono::seconds(6)));
    area.show({QStringLiteral("Offline"), {}, true});
    // Runs events until 300 ms after a self-dismissing message would have closed.
    testing::pumpFor(MessageArea::kShownFor + std::chrono::milliseconds(300));
    EXPECT_TRUE(area.showing());
}

TEST(ContentWidth, CentresTheChildWithinItsMaximum) {
    QWidget window;
    auto* child = new QWidget;
    child->setMinimumHeight(20);
    auto* holder = new ContentWidth(child, 300, &window);
    holder->resize(800, 200);
    window.resize(800, 200);
    window.show();
    // Lets the pending layout run before positions are read.
    QApplication::processEvents();
    EXPECT_EQ(child->width(), 300);
    // (800 - 300) / 2 = 250. When the holder is only 200 wide, the child takes all of it.
    EXPECT_EQ(child->x(), 250);
    holder->resize(200, 200);
    QApplication::processEvents();
    EXPECT_EQ(child->width(), 200);
}

}  // namespace
}  // namespace zivo::ui
