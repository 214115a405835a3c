#pragma once

#include "local_notifications_plugin.h"

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <map>

namespace zivo::platform {

// Local notifications on a Linux desktop. The freedesktop notification service
// only shows a notification at once, so this keeps its own table of scheduled
// notifications and a wall-clock timer, and calls Notify when one falls due.
// Action buttons come back as ActionInvoked signals and become responses.
class FreedesktopNotificationsPlugin final : public QObject, public LocalNotificationsPlugin {
    Q_OBJECT
public:
    using Now = std::function<QDateTime()>;

    struct Options {
        QString appName = QStringLiteral("Zivo");
        // Monotonic timers stop while the machine sleeps, so the timer never
        // waits longer than this before it looks at the wall clock again.
        std::chrono::milliseconds maxStep = std::chrono::seconds(60);
        Now now;  // the wall clock; the system clock when not set
    };

    explicit FreedesktopNotificationsPlugin(QDBusConnection connection, Options options, QObject *parent = nullptr);
    explicit FreedesktopNotificationsPlugin(QDBusConnection connection, QObject *parent = nullptr);
    ~FreedesktopNotificationsPlugin() override;

    QCoro::Task<bool> initialize(InitializationSettings settings, ResponseHandler onResponse) override;
    QCoro::Task<LaunchDetails> launchDetails() override;
    QCoro::Task<void> zonedSchedule(ScheduleRequest request) override;
    QCoro::Task<void> cancel(int id) override;

    // Number of notifications waiting for their time.
    std::size_t pendingCount() const { return m_table.size(); }

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &actionKey);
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
    QCoro::Task<void> deliver(ScheduleRequest request);
    QStringList actionsFor(const QString &categoryId) const;
    void closeShown(int id);

    QDBusConnection m_connection;
    Options m_options;
    InitializationSettings m_settings;
    ResponseHandler m_onResponse;
    std::map<int, Pending> m_table;
    std::map<uint, Shown> m_shown;
    QTimer m_timer;
    bool m_connected = false;
};

}  // namespace zivo::platform
