/*
 * Checks how views find what surrounds them by way of their parents: the services through
 * ZivoScope, and the wardrobe callback through ReminderHost.
 */
#include "app/main/reminders/zivo_scope.h"
#include "app/main/reminders/tests/runtime_fixture.h"
#include "app/reminders/views/reminder_host.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

class ZivoScopeTest : public testing::ServicesFixture {};

TEST_F(ZivoScopeTest, AViewFindsTheServicesOfTheNearestScopeAbove) {
    auto* inner = new QWidget;
    auto* leaf = new QWidget(inner);
    // The scope adopts `inner`, so the way up from `leaf` is inner, then scope.
    ZivoScope scope(services(), inner);
    EXPECT_EQ(&ZivoScope::of(leaf), &services());
    // The search begins at the view itself, so a scope finds its own services.
    EXPECT_EQ(&ZivoScope::of(&scope), &services());
}

TEST_F(ZivoScopeTest, AViewOutsideEveryScopeIsAProgrammingError) {
    QWidget lonely;
    EXPECT_THROW(ZivoScope::of(&lonely), std::logic_error);
}

TEST(ReminderHostTest, ScreensInsideAHostAreEmbeddedAndReachItsWardrobe) {
    int opened = 0;
    auto* screen = new QWidget;
    ReminderHost host(screen, [&] { ++opened; });
    ASSERT_EQ(ReminderHost::maybeOf(screen), &host);
    EXPECT_TRUE(ReminderHost::embeddedIn(screen));
    EXPECT_TRUE(host.embedded());
    // The first call fetches the callback, the second runs it.
    host.onOpenWardrobe()();
    EXPECT_EQ(opened, 1);

    QWidget page;
    EXPECT_EQ(ReminderHost::maybeOf(&page), nullptr);
    EXPECT_FALSE(ReminderHost::embeddedIn(&page));
}

}  // namespace
}  // namespace zivo::reminders
