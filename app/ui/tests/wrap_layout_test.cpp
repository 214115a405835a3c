#include "app/ui/wrap_layout.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace zivo::ui {
namespace {

class Fixed : public QWidget {
public:
    explicit Fixed(QSize size) : size_(size) {}
    QSize sizeHint() const override { return size_; }

private:
    QSize size_;
};

// A title and two buttons: with the trailing items at the end, the buttons
// keep to the right of the title's row while it holds them, and a button
// wrapped onto a row of its own starts it.
TEST(WrapLayout, TheItemsAfterARowsFirstCanKeepToItsEnd) {
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd);
        QWidget group;
        auto* wrap = new WrapLayout(&group);
        wrap->setTrailingAtEnd(atEnd);
        auto* title = new Fixed({100, 30});
        auto* update = new Fixed({60, 20});
        auto* copy = new Fixed({60, 20});
        for (QWidget* w : {title, update, copy}) wrap->addWidget(w);

        EXPECT_EQ(wrap->heightForWidth(400), 30);
        wrap->setGeometry(QRect(0, 0, 400, 30));
        EXPECT_EQ(title->geometry(), QRect(0, 0, 100, 30));
        EXPECT_EQ(update->geometry(), QRect(atEnd ? 272 : 108, 5, 60, 20));
        EXPECT_EQ(copy->geometry(), QRect(atEnd ? 340 : 176, 5, 60, 20));

        EXPECT_EQ(wrap->heightForWidth(200), 30 + 8 + 20);
        wrap->setGeometry(QRect(0, 0, 200, 58));
        EXPECT_EQ(title->geometry(), QRect(0, 0, 100, 30));
        EXPECT_EQ(update->geometry(), QRect(atEnd ? 140 : 108, 5, 60, 20));
        EXPECT_EQ(copy->geometry(), QRect(0, 38, 60, 20));
    }
}

}  // namespace
}  // namespace zivo::ui
