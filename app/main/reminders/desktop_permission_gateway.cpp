/*
 * Asks the freedesktop notification plug-in for permission and turns a failure on the way into a
 * logged false.
 */
#include "app/main/reminders/desktop_permission_gateway.h"

#include "platform/notifications/freedesktop_notifications_plugin.h"

#include <QDebug>

#include <exception>

namespace zivo::reminders {

QCoro::Task<bool> DesktopPermissionGateway::request(PermissionStepKind kind) {
    auto* freedesktop = dynamic_cast<platform::FreedesktopNotificationsPlugin*>(&plugin_);
    if (freedesktop == nullptr) co_return false;
    // Awaiting inside the try matters: a failure thrown while the request runs surfaces here and
    // is caught.
    try {
        co_return co_await freedesktop->requestPermission();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("DesktopPermissionGateway.request(%1) failed: %2")
                                    .arg(toString(kind), QString::fromUtf8(error.what()));
    }
    co_return false;
}

}  // namespace zivo::reminders
