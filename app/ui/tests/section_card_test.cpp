/*
 * Shows a section card at a fixed size and checks that the header comes first, with its title as
 * plain text, and the children follow below in order.
 */
#include "app/ui/section_card.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zivo::ui {
namespace {

TEST(SectionCard, HeaderFirstThenTheChildrenAtFullWidth) {
    auto* trailing = new QPushButton(QStringLiteral("Edit"));
    auto* first = new QLabel(QStringLiteral("<b>plain</b>"));
    auto* second = new QWidget;
    second->setMinimumHeight(12);
    SectionCard card(QStringLiteral("Quiet <hours>"), QIcon(), trailing, {first, second});
    card.resize(400, 300);
    card.show();
    QApplication::processEvents();
    EXPECT_EQ(card.titleLabel()->text(), QStringLiteral("Quiet <hours>"));
    EXPECT_EQ(card.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_GT(trailing->x(), card.titleLabel()->x());
    EXPECT_GT(first->y(), card.titleLabel()->y());
    EXPECT_GT(second->y(), first->y());
    // The 36 pixels are the total inset across both sides: contents 400 wide leave the child 364.
    EXPECT_EQ(second->width(), card.contentsRect().width() - 36);
}

}  // namespace
}  // namespace zivo::ui
