#include "app/reminders/widgets/quiet_hours_tiles.h"
#include "app/reminders/testing/in_memory_reminders.h"
#include "app/ui/picker_overlay.h"
#include "testing/app/wall_time.h"
#include "testing/qt/qt_test_support.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

class QuietHoursTilesTest : public ::testing::Test {
protected:
    QuietHoursTilesTest() {
        window.resize(480, 400);
        tiles = new QuietHoursTiles(
            reminders.store().settings(), [] { return ClockMode::twelveHour; }, ui::ZivoTheme::light(), &window);
        tiles->resize(window.size());
        window.show();
        testing::drainEvents();
    }
    const BuddySettings& settings() { return reminders.store().settings().value(); }
    QPushButton* from() { return window.findChild<QPushButton*>(QStringLiteral("quiet-from")); }
    QCheckBox* toggle() { return window.findChild<QCheckBox*>(QStringLiteral("quiet-hours")); }

    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(wall("2026-01-09T16:00:00.000"));
    zivo::testing::InMemoryReminders reminders{clock};
    QWidget window;
    QuietHoursTiles* tiles;
};

TEST_F(QuietHoursTilesTest, TurningOffHidesTheTimesButKeepsThem) {
    toggle()->click();
    testing::waitUntil([&] { return settings().quietHoursEnabled(); });
    ASSERT_TRUE(from()->isVisible());
    EXPECT_EQ(from()->accessibleName(), QStringLiteral("From 10:00 PM"));
    toggle()->click();
    testing::waitUntil([&] { return !settings().quietHoursEnabled(); });
    EXPECT_FALSE(from()->isVisible());
    EXPECT_EQ(settings().quietStart(), ClockTime(22, 0));
}

TEST_F(QuietHoursTilesTest, APickedTimeIsWrittenAndACancelledOneIsNot) {
    toggle()->click();
    testing::waitUntil([&] { return settings().quietHoursEnabled(); });
    from()->click();
    auto* picker = window.findChild<ui::PickerOverlay*>();
    ASSERT_NE(picker, nullptr);
    qobject_cast<QTimeEdit*>(picker->picker())->setTime(QTime(21, 30));
    picker->answer(false);
    testing::drainEvents();
    EXPECT_EQ(settings().quietStart(), ClockTime(22, 0));

    from()->click();
    testing::drainEvents();
    for (auto* open : window.findChildren<ui::PickerOverlay*>())
        if (open->isVisible()) picker = open;
    qobject_cast<QTimeEdit*>(picker->picker())->setTime(QTime(21, 30));
    picker->answer(true);
    testing::waitUntil([&] { return settings().quietStart() == ClockTime(21, 30); });
    EXPECT_EQ(settings().quietStart(), ClockTime(21, 30));
    EXPECT_EQ(from()->accessibleName(), QStringLiteral("From 9:30 PM"));
}

}  // namespace
}  // namespace zivo::reminders
