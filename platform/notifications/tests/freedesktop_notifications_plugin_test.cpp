// Runs on a private session bus (dbus-run-session) with a stub notification server.
#include "platform/notifications/freedesktop_notifications_plugin.h"
#include "testing/notifications/stub_notification_server.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <QDBusConnection>

using namespace zivo::platform;
using zivo::platform::testing::StubNotificationServer;
using zivo::testing::LogCapture;
using zivo::testing::runTask;
using zivo::testing::waitUntil;

namespace {

// The category id must equal the categoryIdentifier that request() sets, because the expected
// buttons are looked for under it. In each action the last value is the destructive flag; the
// closing true is customDismissAction.
InitializationSettings reminderCategory() {
    InitializationSettings settings;
    settings.categories.push_back({QStringLiteral("zivo_reminder"),
                                   {{QStringLiteral("done"), QStringLiteral("Done"), false},
                                    {QStringLiteral("snooze"), QStringLiteral("Snooze 10 min"), false},
                                    {QStringLiteral("dismiss"), QStringLiteral("Dismiss"), true}},
                                   true});
    return settings;
}

// Builds a one-shot request, since repeat stays empty. Tests that tell notifications apart by
// their summary pass their own title; the others share the default.
ScheduleRequest request(int id, QDateTime at, QString title = QStringLiteral("Call mum")) {
    ScheduleRequest r;
    r.id = id;
    r.title = std::move(title);
    r.body = QStringLiteral("Psst! Call mum!");
    r.at = std::move(at);
    // The id goes into the payload, so id 1 gives reminderId r1 and a response can be traced back
    // to its request.
    r.payload = QStringLiteral(R"({"reminderId":"r%1","nudgeLevel":0,"kind":"main"})").arg(id);
    r.details.categoryIdentifier = QStringLiteral("zivo_reminder");
    return r;
}

// Gives the tests a Qt application, a checked session bus and a list of the responses received. A
// failed assertion in SetUp keeps the test body from running, so without a bus each test stops
// with the hint instead of a misleading timeout.
class FreedesktopPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        zivo::testing::ensureQtApp();
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    }

    std::vector<NotificationResponse> responses;
    // The handler writes into the fixture's vector through this; the plug-ins are locals of the
    // test bodies and so are gone before the fixture is.
    FreedesktopNotificationsPlugin::ResponseHandler collect() {
        return [this](const NotificationResponse& r) { responses.push_back(r); };
    }
};

// Follows one notification all the way: scheduled, shown with its buttons, then answered from the
// server's side and mapped back to a response with the original payload.
TEST_F(FreedesktopPlugin, DeliversAtItsTimeWithActionsAndMapsActionInvokedBack) {
    StubNotificationServer server({QStringLiteral("actions"), QStringLiteral("body")});
    ASSERT_TRUE(server.start());
    FreedesktopNotificationsPlugin plugin(QDBusConnection::sessionBus());
    runTask(plugin.initialize(reminderCategory(), collect()));

    // The 300 ms lead leaves time to check that nothing is shown early.
    runTask(
        plugin.zonedSchedule(request(1, QDateTime::currentDateTime().addMSecs(300), QStringLiteral("Tea & <cake>"))));
    EXPECT_TRUE(server.notifications().empty());
    ASSERT_TRUE(waitUntil([&] { return !server.notifications().empty(); }));

    const auto& shown = server.notifications().front();
    EXPECT_EQ(shown.appName, QStringLiteral("Zivo"));
    EXPECT_EQ(shown.summary, QStringLiteral("Tea & <cake>"));  // the server reads no markup: left as it is
    // The list is flat, each key followed by its label: first the default action for a plain tap,
    // then the category's actions in their given order.
    EXPECT_EQ(shown.actions,
              (QStringList{"default", "Open", "done", "Done", "snooze", "Snooze 10 min", "dismiss", "Dismiss"}));
    // A one-shot notification is no longer pending once it has been shown.
    EXPECT_EQ(plugin.pendingCount(), 0u);

    server.invokeAction(shown.id, QStringLiteral("done"));
    server.invokeAction(shown.id, QStringLiteral("default"));
    // No notification was shown under this id, so the signal must produce no response.
    server.invokeAction(shown.id + 100, QStringLiteral("done"));  // not ours
    ASSERT_TRUE(waitUntil([&] { return responses.size() >= 2; }));
    // The condition is never true, so this just lets 100 ms pass. A wrongly accepted third answer
    // would have time to arrive and break the exact count below.
    waitUntil([] { return false; }, std::chrono::milliseconds(100));
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_EQ(responses[0].actionId, QStringLiteral("done"));
    EXPECT_EQ(responses[0].payload, QStringLiteral(R"({"reminderId":"r1","nudgeLevel":0,"kind":"main"})"));
    // The default key stands for a plain tap and so comes back as no action id.
    EXPECT_EQ(responses[1].actionId, std::nullopt);
}

// The server's capabilities decide the form of the notification: body-markup calls for escaped
// text, and the lack of actions means an empty action list even though the category defines three
// buttons.
TEST_F(FreedesktopPlugin, EscapesMarkupAndOffersNoButtonsWhenTheServerHasNoActions) {
    StubNotificationServer server({QStringLiteral("body"), QStringLiteral("body-markup")});
    ASSERT_TRUE(server.start());
    FreedesktopNotificationsPlugin plugin(QDBusConnection::sessionBus());
    runTask(plugin.initialize(reminderCategory(), collect()));

    // Due at once; the title holds both an ampersand and tags, so that each kind of character
    // needing an escape is covered.
    runTask(plugin.zonedSchedule(request(2, QDateTime::currentDateTime(), QStringLiteral("Tea & <b>cake</b>"))));
    ASSERT_TRUE(waitUntil([&] { return !server.notifications().empty(); }));
    EXPECT_EQ(server.notifications().front().summary, QStringLiteral("Tea &amp; &lt;b&gt;cake&lt;/b&gt;"));
    EXPECT_TRUE(server.notifications().front().actions.isEmpty());
}

// Covers both sides of cancel: id 3 is cancelled while it is still pending, id 4 after the server
// has shown it.
TEST_F(FreedesktopPlugin, CancelRemovesPendingAndClosesShown) {
    StubNotificationServer server;
    ASSERT_TRUE(server.start());
    FreedesktopNotificationsPlugin plugin(QDBusConnection::sessionBus());
    runTask(plugin.initialize(reminderCategory(), collect()));

    runTask(plugin.zonedSchedule(request(3, QDateTime::currentDateTime().addMSecs(200))));
    runTask(plugin.cancel(3));
    runTask(plugin.zonedSchedule(request(4, QDateTime::currentDateTime())));
    ASSERT_TRUE(waitUntil([&] { return !server.notifications().empty(); }));
    // Waits well past the 200 ms at which id 3 was due, so that it would have appeared by now had
    // the cancel not worked. The count of one then stands for id 4 alone.
    waitUntil([] { return false; }, std::chrono::milliseconds(400));
    ASSERT_EQ(server.notifications().size(), 1u);
    EXPECT_EQ(server.notifications().front().summary, QStringLiteral("Call mum"));

    runTask(plugin.cancel(4));
    ASSERT_TRUE(waitUntil([&] { return !server.closed().empty(); }));
    // The close request must carry the id that the server gave out, not the 4 that the app
    // scheduled with.
    EXPECT_EQ(server.closed().front(), server.notifications().front().id);
}

TEST_F(FreedesktopPlugin, LooksAtTheWallClockAfterEachStep) {
    // A clock that jumps an hour, as after a suspend: the plug-in notices within one step.
    StubNotificationServer server;
    ASSERT_TRUE(server.start());
    // The clock function captures this variable by reference, so assigning to it moves the
    // plug-in's clock. It is declared before the plug-in and therefore outlives it.
    QDateTime fakeNow = QDateTime::currentDateTime();
    FreedesktopNotificationsPlugin::Options options;
    options.maxStep = std::chrono::milliseconds(50);
    options.now = [&] { return fakeNow; };
    FreedesktopNotificationsPlugin plugin(QDBusConnection::sessionBus(), options);
    runTask(plugin.initialize(reminderCategory(), collect()));

    runTask(plugin.zonedSchedule(request(5, fakeNow.addSecs(3600))));
    // Three steps of 50 ms pass in real time while the fake clock stands still, so nothing may be
    // shown.
    waitUntil([] { return false; }, std::chrono::milliseconds(150));
    EXPECT_TRUE(server.notifications().empty());
    // Lands exactly on the scheduled time, so a notification must count as due when the clock
    // equals its time.
    fakeNow = fakeNow.addSecs(3600);
    // Two real seconds are ample for a 50 ms step, but far too short for a timer set to the full
    // hour.
    EXPECT_TRUE(waitUntil([&] { return !server.notifications().empty(); }, std::chrono::seconds(2)));
}

TEST_F(FreedesktopPlugin, ThoseFallenDueTogetherAreShownInTheOrderOfTheirTimes) {
    // The clock set forward past three reminders 10 s apart, whose ids sort
    // otherwise than their times.
    StubNotificationServer server;
    ASSERT_TRUE(server.start());
    QDateTime fakeNow = QDateTime::currentDateTime();
    FreedesktopNotificationsPlugin::Options options;
    options.maxStep = std::chrono::milliseconds(50);
    options.now = [&] { return fakeNow; };
    FreedesktopNotificationsPlugin plugin(QDBusConnection::sessionBus(), options);
    runTask(plugin.initialize(reminderCategory(), collect()));

    runTask(plugin.zonedSchedule(request(30, fakeNow.addSecs(60), QStringLiteral("Alpha"))));
    runTask(plugin.zonedSchedule(request(10, fakeNow.addSecs(70), QStringLiteral("Bravo"))));
    runTask(plugin.zonedSchedule(request(20, fakeNow.addSecs(80), QStringLiteral("Charlie"))));
    // One jump makes all three due together. Ids in ascending order would give Bravo, Charlie,
    // Alpha; the times 60, 70 and 80 s give Alpha, Bravo, Charlie.
    fakeNow = fakeNow.addSecs(3600);
    ASSERT_TRUE(waitUntil([&] { return server.notifications().size() == 3; }, std::chrono::seconds(5)));
    QStringList shown;
    for (const auto& notification : server.notifications()) shown << notification.summary;
    EXPECT_EQ(shown.join(u' ').toStdString(), "Alpha Bravo Charlie");
}

// No stub is started here, so the notification service has no owner on the private bus. The
// failure belongs to the delivery and must reach the log, not the caller that scheduled.
TEST_F(FreedesktopPlugin, WithoutAServerSchedulingSucceedsAndTheFailedDeliveryIsLogged) {
    LogCapture log;
    FreedesktopNotificationsPlugin plugin(QDBusConnection::sessionBus());
    runTask(plugin.initialize(reminderCategory(), collect()));
    EXPECT_NO_THROW(runTask(plugin.zonedSchedule(request(6, QDateTime::currentDateTime()))));
    // Only the start of the line is compared, because the error text after it comes from
    // elsewhere. The count of one also rules out a repeated report.
    EXPECT_TRUE(waitUntil(
        [&] { return log.countStartingWith(QStringLiteral("FreedesktopNotifications: deliver 6 failed: ")) == 1; }));
}

}  // namespace
