#pragma once

#include "app/reminders/services/notification_gateway.h"

#include "platform/notifications/local_notifications_plugin.h"

#include <QByteArray>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace zivo::reminders {

// The scheduler's adapter to the local-notification service: the reminder
// category with its three actions, the local zone, and per-notification
// details (sound, picture, grouping, urgency).
class LocalNotificationsGateway final : public NotificationGateway {
public:
    static inline const QString kCategoryId = QStringLiteral("zivo_reminder");

    // The path of a picture of the buddy for a reminder, or nothing.
    using SnapshotFor = std::function<QCoro::Task<std::optional<QString>>(QString reminderId)>;

    struct Options {
        QString androidIcon = QStringLiteral("@mipmap/ic_launcher");
        QString soundName = QStringLiteral("zivo_voice.caf");
        SnapshotFor snapshotFor;
        // Where pictures are copied for the notifications: a folder of this
        // user's only (mode 0700). Empty: a folder in the app's cache.
        QString attachmentFolder;
        // The local zone's identifier; the system's when not set.
        std::function<QByteArray()> timeZoneId;
    };

    LocalNotificationsGateway(platform::LocalNotificationsPlugin& plugin, Options options);
    explicit LocalNotificationsGateway(platform::LocalNotificationsPlugin& plugin);

    QCoro::Task<std::optional<NotificationResponseData>> initialize(ResponseHandler onResponse) override;
    QCoro::Task<void> schedule(PlannedNotification notification, BuddySettings settings) override;
    QCoro::Task<void> cancel(int id) override;

    // Looks up the local zone when the system names another than at the last
    // look, so notifications are scheduled where the user is now; an unknown
    // zone falls back to UTC.
    void initTimezone();
    const QTimeZone& zone() const { return zone_; }

    // "zivo_reminders_" and the pattern's name.
    static QString channelId(VibrationPatternKind kind);
    static platform::NotificationCategory reminderCategory();

    platform::NotificationDetails details(const PlannedNotification& n, const BuddySettings& s,
                                          const std::optional<QString>& attachmentPath) const;
    // The wall time in the local zone, to the second.
    QDateTime zoned(LocalDateTime time) const;

private:
    QCoro::Task<std::optional<QString>> attachmentFor(PlannedNotification n);

    platform::LocalNotificationsPlugin& plugin_;
    Options options_;
    QTimeZone zone_ = QTimeZone::utc();
    // The name the zone was looked up by; none before the first look.
    std::optional<QByteArray> zoneId_;
};

}  // namespace zivo::reminders
