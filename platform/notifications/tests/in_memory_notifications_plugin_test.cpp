/*
 * Drives the in-memory service by a clock that the test moves by hand: requests are scheduled, the
 * clock is set forward, and fireDue or the recorded calls show the result. Responses take the real
 * route through the process's centre, to which the fixture's plug-in attaches itself on
 * construction. No test waits for real time.
 */
#include "platform/notifications/in_memory_notifications_plugin.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

using namespace zivo::platform;
using zivo::testing::runTask;

namespace {

// The plug-in's clock reads `now` afresh at each call, so a test moves time by assigning to it.
class InMemoryPlugin : public ::testing::Test {
protected:
    QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-10T08:00:00"), Qt::ISODate);
    InMemoryNotificationsPlugin plugin{[this] { return now; }};

    ScheduleRequest request(int id, const char* at, std::optional<DateTimeComponents> repeat = std::nullopt) {
        ScheduleRequest r;
        r.id = id;
        r.title = QStringLiteral("t%1").arg(id);
        r.at = QDateTime::fromString(QString::fromLatin1(at), Qt::ISODate);
        r.repeat = repeat;
        return r;
    }
};

TEST_F(InMemoryPlugin, FiresDueNotificationsInTimeOrderAndKeepsRepeatingOnes) {
    // Id 2 is scheduled first but is due after id 1, so neither the order of the calls nor the
    // delivery order can be mistaken for the other.
    runTask(plugin.zonedSchedule(request(2, "2026-03-10T09:10:00")));
    runTask(plugin.zonedSchedule(request(1, "2026-03-10T09:00:00", DateTimeComponents::time)));
    runTask(plugin.zonedSchedule(request(3, "2026-03-10T10:00:00")));
    EXPECT_TRUE(plugin.fireDue().empty());

    // Exactly the time of id 2, which therefore counts as due; id 3 at 10:00 does not.
    now = now.addSecs(3600 + 600);  // 09:10
    const auto fired = plugin.fireDue();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].id, 1);
    EXPECT_EQ(fired[1].id, 2);
    // The repeating id 1 and the future id 3 remain; the one-shot id 2 is gone.
    ASSERT_EQ(plugin.pending().size(), 2u);
    EXPECT_EQ(plugin.pending().at(1).nextFire.toString(Qt::ISODate), QStringLiteral("2026-03-11T09:00:00"));
}

TEST_F(InMemoryPlugin, RecordsCallsCancelsAndPassesResponses) {
    std::vector<NotificationResponse> responses;
    runTask(plugin.initialize({}, [&](const NotificationResponse& r) { responses.push_back(r); }));
    runTask(plugin.zonedSchedule(request(5, "2026-03-10T09:00:00")));
    runTask(plugin.cancel(5));
    // Only schedule and cancel are recorded, so initialize adds no entry.
    ASSERT_EQ(plugin.calls().size(), 2u);
    EXPECT_EQ(plugin.calls()[1].kind, InMemoryNotificationsPlugin::Call::Kind::cancel);
    EXPECT_TRUE(plugin.pending().empty());

    plugin.respond({QStringLiteral("done"), QStringLiteral("{}")});
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].actionId, QStringLiteral("done"));
}

TEST_F(InMemoryPlugin, ScheduleFailureIsThrownWithItsCode) {
    plugin.setScheduleFailure([](const ScheduleRequest& r) -> std::optional<NotificationPluginError> {
        if (r.id == 7)
            return NotificationPluginError(QStringLiteral("exact_alarms_not_permitted"), QStringLiteral("no"));
        return std::nullopt;
    });
    // Caught by hand because the error's code is checked as well as its type.
    try {
        runTask(plugin.zonedSchedule(request(7, "2026-03-10T09:00:00")));
        FAIL() << "expected a refusal";
    } catch (const NotificationPluginError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("exact_alarms_not_permitted"));
    }
    // A refused request must leave nothing behind to fire.
    EXPECT_TRUE(plugin.pending().empty());
}

}  // namespace
