/*
 * Plays the desktop's notification server on the session bus for the tests. After start it answers
 * the calls a client makes, records what was shown and closed, and sends a button press back as a
 * signal. It uses a named connection of its own, apart from the shared session connection that the
 * plug-in under test is given.
 */
#include "stub_notification_server.h"

#include <QDBusMessage>

namespace zivo::platform::testing {
namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kConnectionName = QStringLiteral("zivo-stub-notification-server");
}  // namespace

StubNotificationServer::StubNotificationServer(QStringList capabilities)
    : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)),
      m_capabilities(std::move(capabilities)) {}

StubNotificationServer::~StubNotificationServer() {
    // Gives up the object and the name before disconnecting, so that the next test's stub can
    // claim the same name.
    m_connection.unregisterObject(kPath);
    m_connection.unregisterService(kService);
    QDBusConnection::disconnectFromBus(kConnectionName);
}

bool StubNotificationServer::start() {
    // Stops at the first step that fails; false also covers a name that could not be registered.
    return m_connection.isConnected() && m_connection.registerService(kService) &&
           m_connection.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
}

QStringList StubNotificationServer::GetCapabilities() {
    return m_capabilities;
}

uint StubNotificationServer::Notify(const QString &appName, uint replacesId, const QString &, const QString &summary,
                                    const QString &body, const QStringList &actions, const QVariantMap &hints, int) {
    // A replacement keeps the id it replaces; otherwise the next number is used. Either way a new
    // record is added, so the list is a history of calls.
    const uint id = replacesId != 0 ? replacesId : m_nextId++;
    m_notifications.push_back({id, appName, replacesId, summary, body, actions, hints});
    Q_EMIT notified();
    return id;
}

void StubNotificationServer::CloseNotification(uint id) {
    m_closed.push_back(id);
}

QString StubNotificationServer::GetServerInformation(QString &vendor, QString &version, QString &specVersion) {
    vendor = QStringLiteral("zivo-tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("stub");
}

// The id is not checked against the recorded notifications, which lets a test send an answer for
// one that was never shown.
void StubNotificationServer::invokeAction(uint id, const QString &actionKey) {
    // The service name serves as the interface name here.
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    m_connection.send(signal);
}

}  // namespace zivo::platform::testing
