#pragma once

#include "platform/notifications/local_notifications_plugin.h"
#include "platform/notifications/notification_centre.h"

#include <QDateTime>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace zivo::platform {

// The notification service in tests: records every schedule and cancel call,
// keeps the pending notifications, and lets the test fire the due ones on its
// own clock and push the user's responses through the notification centre,
// whose delegate it becomes when it is made.
class InMemoryNotificationsPlugin final : public LocalNotificationsPlugin, public NotificationCentreDelegate {
public:
    using Now = std::function<QDateTime()>;
    // Decides whether a schedule call fails: the error to throw, or none.
    using ScheduleFailure = std::function<std::optional<NotificationPluginError>(const ScheduleRequest&)>;

    struct Call {
        enum class Kind { schedule, cancel };
        Kind kind;
        int id;
    };

    struct Pending {
        ScheduleRequest request;
        QDateTime nextFire;
    };

    explicit InMemoryNotificationsPlugin(Now now, NotificationCentre& centre = NotificationCentre::current());
    ~InMemoryNotificationsPlugin() override;

    QCoro::Task<bool> initialize(InitializationSettings settings, ResponseHandler onResponse) override;
    QCoro::Task<LaunchDetails> launchDetails() override;
    QCoro::Task<void> zonedSchedule(ScheduleRequest request) override;
    QCoro::Task<void> cancel(int id) override;
    void didReceive(const NotificationResponse& response) override;

    // What the app did.
    const std::vector<Call>& calls() const { return calls_; }
    const std::vector<ScheduleRequest>& scheduled() const { return scheduled_; }
    void clearCalls();
    const std::map<int, Pending>& pending() const { return pending_; }
    const std::optional<InitializationSettings>& initializedWith() const { return settings_; }

    // Test controls.
    void setScheduleFailure(ScheduleFailure failure) { failure_ = std::move(failure); }
    void setLaunchDetails(LaunchDetails details) { launch_ = std::move(details); }
    void failLaunchDetails(const QString& message) { launchError_ = message; }

    // Delivers every pending notification whose time has come on the clock,
    // in time order; one-shot ones leave the table, repeating ones move to
    // their next matching time. Answers what was delivered.
    std::vector<ScheduleRequest> fireDue();
    // Hands a response to the centre as the service would while the app runs.
    void respond(const NotificationResponse& response);

private:
    Now now_;
    NotificationCentre& centre_;
    ResponseHandler onResponse_;
    std::optional<InitializationSettings> settings_;
    std::vector<Call> calls_;
    std::vector<ScheduleRequest> scheduled_;
    std::map<int, Pending> pending_;
    ScheduleFailure failure_;
    LaunchDetails launch_;
    std::optional<QString> launchError_;
};

}  // namespace zivo::platform
