/*
 * Puts a counting widget inside a DesktopViewScope and changes a hand-set appearance under it. The
 * scope's brightness and the widget's palette must both follow, and the count tells a change of
 * theme from a change that leaves it alone.
 */
#include "app/main/reminders/desktop_view_scope.h"
#include "app/main/reminders/tests/runtime_fixture.h"

#include <QEvent>

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

// A panel's content that counts the palettes it is given.
class CountingView final : public QWidget {
public:
    int paletteChanges = 0;

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::PaletteChange) ++paletteChanges;
        QWidget::changeEvent(event);
    }
};

class DesktopViewScopeTest : public testing::ServicesFixture {};

TEST_F(DesktopViewScopeTest, ThePanelsThemeFollowsTheDesktopBetweenDarkAndLight) {
    using ui::Brightness;
    using ui::ZivoTheme;
    platform::ManualAppearance appearance({.dark = true});
    // The fixture's own `delivery` has no services or clock, and its controller() would throw, so
    // this test makes one that has both.
    testing::RecordingDelivery withController(log, &services(), clock);
    delivery::ReminderDeliveryController& controller = withController.controller();
    auto* view = new CountingView;
    DesktopViewScope scope(services(), controller, &appearance, view);
    EXPECT_EQ(scope.brightness(), Brightness::dark);
    EXPECT_EQ(view->palette().color(QPalette::Window), ZivoTheme::forBrightness(Brightness::dark).pageBackground);
    // Building the scope may already have changed the palette, so later counts are compared with
    // this one and not with zero.
    const int before = view->paletteChanges;

    appearance.set({.dark = false});
    EXPECT_EQ(scope.brightness(), Brightness::light);
    EXPECT_EQ(view->palette().color(QPalette::Window), ZivoTheme::forBrightness(Brightness::light).pageBackground);
    EXPECT_GT(view->paletteChanges, before) << "the view is told, so it paints again";

    const int light = view->paletteChanges;
    // `dark` stays false here, so reducedMotion is the only difference.
    appearance.set({.dark = false, .reducedMotion = true});
    EXPECT_EQ(view->paletteChanges, light) << "motion alone leaves the theme";

    // With no appearance to follow, the scope is light.
    DesktopViewScope without(services(), controller, nullptr, new QWidget);
    EXPECT_EQ(without.brightness(), Brightness::light);
}

}  // namespace
}  // namespace zivo::reminders
