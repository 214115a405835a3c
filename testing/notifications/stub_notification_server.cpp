/*
 * Answers desktop notification calls on the session D-Bus and keeps what it was sent for a test to
 * read back. Clients can reach it only after start() has claimed the name and exported the object.
 */
#include "testing/notifications/stub_notification_server.h"

#include <QDBusMessage>

namespace zivo::platform::testing {
namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// Qt looks connections up by this name, so two servers alive at once in a process would share one
// connection.
const QString kConnectionName = QStringLiteral("zivo-stub-notification-server");
}  // namespace

StubNotificationServer::StubNotificationServer(QStringList capabilities)
    : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)),
      capabilities_(std::move(capabilities)) {}

StubNotificationServer::~StubNotificationServer() {
    // `connection_` still refers to the connection here, so the object and the name are given up
    // explicitly before Qt forgets it.
    connection_.unregisterObject(kPath);
    connection_.unregisterService(kService);
    QDBusConnection::disconnectFromBus(kConnectionName);
}

bool StubNotificationServer::start() {
    // Stops at the first step that fails.
    return connection_.isConnected() && connection_.registerService(kService) &&
           connection_.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
}

QStringList StubNotificationServer::GetCapabilities() {
    return capabilities_;
}

uint StubNotificationServer::Notify(const QString& appName, uint replacesId, const QString&, const QString& summary,
                                    const QString& body, const QStringList& actions, const QVariantMap& hints, int) {
    // Zero asks for a new id: two such calls give 1 and 2, then replacesId 1 returns 1 and the
    // next new id is 3. A replacement is still appended as its own record.
    const uint id = replacesId != 0 ? replacesId : nextId_++;
    notifications_.push_back({id, appName, replacesId, summary, body, actions, hints});
    Q_EMIT notified();
    return id;
}

void StubNotificationServer::CloseNotification(uint id) {
    closed_.push_back(id);
}

// QtDBus sends the return value first, then the reference parameters as further outputs, so the
// reply carries four strings.
QString StubNotificationServer::GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
    vendor = QStringLiteral("zivo-tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("stub");
}

void StubNotificationServer::invokeAction(uint id, const QString& actionKey) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    connection_.send(signal);
}

}  // namespace zivo::platform::testing
