#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace zivo::platform::testing {

// A freedesktop notification server for tests, owning the well-known name on
// its own connection to the (private) session bus. Records every Notify call
// and can answer with ActionInvoked as a user's click would.
class StubNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification {
        uint id;
        QString appName;
        uint replacesId;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    explicit StubNotificationServer(QStringList capabilities = {QStringLiteral("actions"), QStringLiteral("body")});
    ~StubNotificationServer() override;

    // Takes the well-known name; false when the bus refuses.
    bool start();

    const std::vector<Notification>& notifications() const { return notifications_; }
    const std::vector<uint>& closed() const { return closed_; }

    void invokeAction(uint id, const QString& actionKey);

public Q_SLOTS:
    QStringList GetCapabilities();
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

Q_SIGNALS:
    void notified();

private:
    QDBusConnection connection_;
    QStringList capabilities_;
    std::vector<Notification> notifications_;
    std::vector<uint> closed_;
    uint nextId_ = 1;
};

}  // namespace zivo::platform::testing
