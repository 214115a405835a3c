// The scheduler with the freedesktop plug-in against a stub notification
// server on a private session bus (run under dbus-run-session), on the real
// clock and the reminders document on disk.
#include "app/documents/file_storage_backend.h"
#include "app/reminders/services/local_notifications_gateway.h"
#include "app/reminders/services/zivo_scheduler.h"
#include "testing/notifications/stub_notification_server.h"
#include "testing/qt/qt_test_support.h"

#include "platform/notifications/freedesktop_notifications_plugin.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>

namespace zivo::testing {

using namespace zivo::reminders;
namespace {

using namespace std::chrono_literals;

// A file that cannot be opened gives a null value, and text that does not parse gives a discarded
// one instead of an exception. Neither is an object, so a caller that polls can simply try again.
Json readDocument(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Json();
    return Json::parse(file.readAll().toStdString(), nullptr, false);
}

TEST(DesktopNotifications, ADueReminderIsShownAndItsDoneButtonCompletesIt) {
    ensureQtApp();
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    platform::testing::StubNotificationServer server;
    ASSERT_TRUE(server.start());

    QTemporaryDir dir;
    const QString documentPath = dir.path() + QStringLiteral("/zivo_data.json");
    auto store = runTask(documents::ZivoStore::open(std::make_unique<documents::FileStorageBackend>(documentPath)));
    // The gateway keeps a reference to the plug-in, so the plug-in is declared first and outlives
    // it.
    platform::FreedesktopNotificationsPlugin plugin(QDBusConnection::sessionBus());
    LocalNotificationsGateway::Options options;
    options.attachmentFolder = dir.path() + QStringLiteral("/pictures");
    LocalNotificationsGateway gateway(plugin, options);
    ZivoScheduler scheduler(*store, gateway);
    runTask(scheduler.init());

    const LocalDateTime now = store->clock().now();
    // Two seconds ahead leaves time to see that saving alone shows nothing, and keeps the wait on
    // the real clock short.
    const Reminder reminder =
        Reminder::create(QStringLiteral("Stretch & breathe"), store->zone().addDuration(now, 2s), now);
    runTask(scheduler.save(reminder));
    EXPECT_TRUE(server.notifications().empty());

    ASSERT_TRUE(waitUntil([&] { return !server.notifications().empty(); }, 10s));
    // The condition never holds, so this waits out the full 300 ms and gives an unwanted second
    // notification time to turn up before the count.
    waitUntil([] { return false; }, 300ms);
    ASSERT_EQ(server.notifications().size(), 1u);
    const auto& shown = server.notifications().front();
    // The ampersand has to arrive as typed in title and body alike, not as an entity.
    EXPECT_EQ(shown.summary, QStringLiteral("Stretch & breathe"));
    EXPECT_TRUE(shown.body.endsWith(QStringLiteral(" Stretch & breathe!"))) << qPrintable(shown.body);
    for (const char* action : {"done", "snooze", "dismiss"})
        EXPECT_TRUE(shown.actions.contains(QString::fromLatin1(action))) << action;
    // The list of actions carries the button labels as well as their identifiers.
    EXPECT_TRUE(shown.actions.contains(QStringLiteral("Snooze 10 min")));

    server.invokeAction(shown.id, QStringLiteral("done"));
    // Polls the file and not the store, so the test passes only once the completion has reached
    // the disk.
    ASSERT_TRUE(waitUntil(
        [&] {
            const Json document = readDocument(documentPath);
            return document.is_object() && document["reminders"].size() == 1 &&
                   document["reminders"][0]["completedAt"].is_string();
        },
        10s));
    EXPECT_TRUE(store->reminders().byId(reminder.id())->isCompleted());
    EXPECT_EQ(plugin.pendingCount(), 0u) << "the nudges of a completed reminder are cancelled";
}

}  // namespace
}  // namespace zivo::testing
