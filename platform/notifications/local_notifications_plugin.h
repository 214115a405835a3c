#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zivo::platform {

// How the notification service repeats a scheduled notification on its own:
// it matches the listed date-time components of the first fire time.
enum class DateTimeComponents {
    time,               // every day at that time of day
    dayOfWeekAndTime,   // every week on that weekday and time
    dayOfMonthAndTime,  // every month on that day and time
    dateAndTime,        // every year on that month, day and time
};

struct NotificationAction {
    QString id;
    QString title;
    bool destructive = false;
};

struct NotificationCategory {
    QString id;
    std::vector<NotificationAction> actions;
    bool customDismissAction = false;
};

// What the app asks of the service when it starts. The permission requests are
// listed so that a caller can say explicitly that it asks for none at start.
struct InitializationSettings {
    bool requestAlertPermission = false;
    bool requestSoundPermission = false;
    bool requestBadgePermission = false;
    bool requestProvisionalPermission = false;
    bool requestCriticalPermission = false;
    bool requestInAppNotificationSettings = false;
    bool presentAlertInForeground = true;
    bool presentSoundInForeground = true;
    bool presentBadgeInForeground = true;
    bool presentBannerInForeground = true;
    bool presentListInForeground = true;
    std::vector<NotificationCategory> categories;
};

// A user's answer to a notification: the chosen action button (none for a plain
// tap) and the payload the notification was scheduled with.
struct NotificationResponse {
    std::optional<QString> actionId;
    std::optional<QString> payload;
    bool operator==(const NotificationResponse&) const = default;
};

struct LaunchDetails {
    bool didLaunchApp = false;
    std::optional<NotificationResponse> response;
};

enum class InterruptionLevel { passive, active, timeSensitive, critical };

enum class ScheduleMode { exactAllowWhileIdle, inexactAllowWhileIdle };

struct NotificationDetails {
    bool presentAlert = true;
    bool presentBanner = true;
    bool presentList = true;
    bool presentSound = true;
    std::optional<QString> sound;           // a sound file name, or none for no sound file
    std::optional<QString> attachmentPath;  // a picture shown with the notification
    QString threadIdentifier;               // notifications with one thread group together
    QString categoryIdentifier;             // selects the action buttons
    InterruptionLevel interruptionLevel = InterruptionLevel::active;
    // Channel and vibration, for services that have them; others ignore these.
    QString channelId;
    QString channelName;
    QString channelDescription;
    std::vector<qint64> vibrationPatternMs;
};

struct ScheduleRequest {
    int id = 0;
    QString title;
    QString body;
    QDateTime at;  // zoned date-time of the first delivery
    QString payload;
    std::optional<DateTimeComponents> repeat;
    NotificationDetails details;
    ScheduleMode mode = ScheduleMode::exactAllowWhileIdle;
};

// A refusal by the notification service, with the service's error code.
class NotificationPluginError : public std::runtime_error {
public:
    NotificationPluginError(QString code, const QString& message)
        : std::runtime_error((code + QStringLiteral(": ") + message).toStdString()), code_(std::move(code)) {}
    const QString& code() const { return code_; }

private:
    QString code_;
};

// The app's door to the system's local-notification service: zoned scheduling
// with repetition by matching date-time components, a category with action
// buttons, cancelling by id, and the user's responses.
class LocalNotificationsPlugin {
public:
    using ResponseHandler = std::function<void(const NotificationResponse&)>;

    virtual ~LocalNotificationsPlugin() = default;

    // Registers the categories and the handler that receives responses while
    // the app runs. Answers whether the service accepted the settings.
    virtual QCoro::Task<bool> initialize(InitializationSettings settings, ResponseHandler onResponse) = 0;
    // Whether the app was started by a notification, and that response.
    virtual QCoro::Task<LaunchDetails> launchDetails() = 0;
    // Throws NotificationPluginError when the service refuses.
    virtual QCoro::Task<void> zonedSchedule(ScheduleRequest request) = 0;
    // Removes the pending notification with that id and any of it still shown.
    virtual QCoro::Task<void> cancel(int id) = 0;
};

}  // namespace zivo::platform
