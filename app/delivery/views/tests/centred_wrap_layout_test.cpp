#include "app/delivery/views/centred_wrap_layout.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace zivo::delivery {
namespace {

class Fixed : public QWidget {
public:
    explicit Fixed(QSize size) : size_(size) {}
    QSize sizeHint() const override { return size_; }

private:
    QSize size_;
};

TEST(CentredWrapLayout, RowsWrapWhenFullAndEachIsCentred) {
    QWidget group;
    auto* wrap = new CentredWrapLayout(10, &group);
    auto* a = new Fixed({100, 52});
    auto* b = new Fixed({100, 40});
    auto* c = new Fixed({120, 40});
    for (QWidget* w : {a, b, c}) wrap->addWidget(w);

    // All three fit in one row of 340: centred, each centred in the row's height.
    EXPECT_EQ(wrap->heightForWidth(400), 52);
    group.resize(400, 52);
    wrap->setGeometry(QRect(0, 0, 400, 52));
    EXPECT_EQ(a->geometry(), QRect(30, 0, 100, 52));
    EXPECT_EQ(b->geometry(), QRect(140, 6, 100, 40));
    EXPECT_EQ(c->geometry(), QRect(250, 6, 120, 40));

    // 250 holds two: the third starts a row of its own, one spacing below.
    EXPECT_EQ(wrap->heightForWidth(250), 52 + 10 + 40);
    wrap->setGeometry(QRect(0, 0, 250, 102));
    EXPECT_EQ(a->geometry(), QRect(20, 0, 100, 52));
    EXPECT_EQ(b->geometry(), QRect(130, 6, 100, 40));
    EXPECT_EQ(c->geometry(), QRect(65, 62, 120, 40));
}

}  // namespace
}  // namespace zivo::delivery
