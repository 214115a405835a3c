#pragma once

#include "platform/notifications/local_notifications_plugin.h"
#include "platform/notifications/notification_centre.h"

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <deque>
#include <map>

namespace zivo::platform {

// Local notifications on a Linux desktop. The freedesktop notification service
// only shows a notification at once, so this keeps its own table of scheduled
// notifications and a wall-clock timer, and calls Notify when one falls due.
// Action buttons come back as ActionInvoked signals and reach the plug-in,
// as the notification centre's delegate, as responses.
class FreedesktopNotificationsPlugin final : public QObject,
                                             public LocalNotificationsPlugin,
                                             public NotificationCentreDelegate {
    Q_OBJECT
public:
    using Now = std::function<QDateTime()>;

    struct Options {
        QString appName = QStringLiteral("Zivo");
        // Monotonic timers stop while the machine sleeps, so the timer never
        // waits longer than this before it looks at the wall clock again.
        std::chrono::milliseconds maxStep = std::chrono::seconds(60);
        Now now;  // the wall clock; the system clock when not set
        // Where the answers arrive; the process's centre when not set.
        NotificationCentre* centre = nullptr;
    };

    explicit FreedesktopNotificationsPlugin(QDBusConnection connection, Options options, QObject* parent = nullptr);
    explicit FreedesktopNotificationsPlugin(QDBusConnection connection, QObject* parent = nullptr);
    ~FreedesktopNotificationsPlugin() override;

    QCoro::Task<bool> initialize(InitializationSettings settings, ResponseHandler onResponse) override;
    QCoro::Task<LaunchDetails> launchDetails() override;
    QCoro::Task<void> zonedSchedule(ScheduleRequest request) override;
    QCoro::Task<void> cancel(int id) override;
    void didReceive(const NotificationResponse& response) override;

    // A freedesktop server asks the user nothing before it shows a
    // notification, so notifications count as allowed exactly when a server
    // owns the service's name on the bus.
    QCoro::Task<bool> requestPermission();

    // Number of notifications waiting for their time.
    std::size_t pendingCount() const { return table_.size(); }

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString& actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    struct Pending {
        ScheduleRequest request;
        QDateTime nextFire;
    };
    struct Shown {
        int id;
        QString payload;
    };

    QDateTime now() const;
    void rearm();
    void fireDue();
    // Shows the queued notifications one after another, each once the
    // server took the one before, so they appear in the order they fell due.
    QCoro::Task<void> deliverQueued();
    QCoro::Task<void> deliver(ScheduleRequest request);
    QStringList actionsFor(const QString& categoryId) const;
    void closeShown(int id);

    QDBusConnection connection_;
    Options options_;
    NotificationCentre& centre_;
    InitializationSettings settings_;
    ResponseHandler onResponse_;
    std::map<int, Pending> table_;
    std::map<uint, Shown> shown_;
    std::deque<ScheduleRequest> outbox_;  // due, not yet shown
    bool delivering_ = false;
    QTimer timer_;
    bool connected_ = false;
};

}  // namespace zivo::platform
