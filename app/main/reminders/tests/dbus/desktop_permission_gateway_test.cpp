/*
 * Asks the gateway for the notifications permission over two plug-ins. With the freedesktop one
 * the answer follows a stub server coming and going on the session bus; with the in-memory one it
 * is a quiet false.
 */
#include "app/main/reminders/desktop_permission_gateway.h"

#include "platform/notifications/freedesktop_notifications_plugin.h"
#include "platform/notifications/in_memory_notifications_plugin.h"
#include "testing/notifications/stub_notification_server.h"
#include "testing/qt/qt_test_support.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

using zivo::testing::LogCapture;
using zivo::testing::runTask;

// Runs on a private session bus of its own, so whether a notification server
// owns the name is up to the test.
TEST(DesktopPermissionGatewayTest, NotificationsAreAllowedExactlyWhileAServerOwnsTheName) {
    zivo::testing::ensureQtApp();
    platform::FreedesktopNotificationsPlugin plugin(QDBusConnection::sessionBus());
    DesktopPermissionGateway gateway(plugin);
    EXPECT_FALSE(runTask(gateway.request(PermissionStepKind::notifications)));
    {
        // The block bounds the server's life: leaving it destroys the stub, and the answer must
        // then fall back to false.
        platform::testing::StubNotificationServer server;
        ASSERT_TRUE(server.start());
        EXPECT_TRUE(runTask(gateway.request(PermissionStepKind::notifications)));
    }
    // Asks anew on each poll, as the loss of the server may take some turns of the event loop to
    // show.
    EXPECT_TRUE(zivo::testing::waitUntil([&] { return !runTask(gateway.request(PermissionStepKind::notifications)); }));
}

TEST(DesktopPermissionGatewayTest, WithoutTheFreedesktopPlugInTheAnswerIsFalseAndNothingIsLogged) {
    zivo::testing::ensureQtApp();
    platform::InMemoryNotificationsPlugin plugin([] { return QDateTime::currentDateTime(); });
    DesktopPermissionGateway gateway(plugin);
    // Made after the gateway, so only what the request itself logs is counted.
    LogCapture logs;
    EXPECT_FALSE(runTask(gateway.request(PermissionStepKind::notifications)));
    EXPECT_TRUE(logs.lines().empty());
}

}  // namespace
}  // namespace zivo::reminders
