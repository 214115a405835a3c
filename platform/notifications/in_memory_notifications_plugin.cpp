/*
 * Keeps scheduled notifications in a map by id; they are delivered only when fireDue compares them
 * with the injected clock, so no timer is involved. A response travels from respond through the
 * centre to its current delegate, and if that is still this object, didReceive gives it to the
 * handler that initialize stored. Before initialize has run there is no handler and the response
 * is dropped.
 */
#include "platform/notifications/in_memory_notifications_plugin.h"

#include "platform/notifications/repeat_matching.h"

#include <algorithm>

namespace zivo::platform {

InMemoryNotificationsPlugin::InMemoryNotificationsPlugin(Now now, NotificationCentre& centre)
    : now_(std::move(now)), centre_(centre) {
    centre_.setDelegate(this);
}

InMemoryNotificationsPlugin::~InMemoryNotificationsPlugin() {
    // A delegate set after this one stays in place.
    if (centre_.delegate() == this) {
        centre_.setDelegate(nullptr);
    }
}

QCoro::Task<bool> InMemoryNotificationsPlugin::initialize(InitializationSettings settings, ResponseHandler onResponse) {
    settings_ = std::move(settings);
    onResponse_ = std::move(onResponse);
    co_return true;
}

QCoro::Task<LaunchDetails> InMemoryNotificationsPlugin::launchDetails() {
    if (launchError_) throw NotificationPluginError(QStringLiteral("launch_details"), *launchError_);
    // A copy: QCoro's co_return moves from an lvalue it is given.
    LaunchDetails details = launch_;
    co_return details;
}

QCoro::Task<void> InMemoryNotificationsPlugin::zonedSchedule(ScheduleRequest request) {
    calls_.push_back({Call::Kind::schedule, request.id});
    // The call is already recorded, so a refused request shows in calls_ but in neither scheduled_
    // nor pending_.
    if (failure_) {
        if (auto error = failure_(request)) throw *error;
    }
    scheduled_.push_back(request);
    const QDateTime first = request.at;
    // Scheduling an id again replaces its entry. The time was copied out beforehand because the
    // request is moved from here.
    pending_[request.id] = Pending{std::move(request), first};
    co_return;
}

QCoro::Task<void> InMemoryNotificationsPlugin::cancel(int id) {
    calls_.push_back({Call::Kind::cancel, id});
    pending_.erase(id);
    co_return;
}

void InMemoryNotificationsPlugin::clearCalls() {
    calls_.clear();
    scheduled_.clear();
}

std::vector<ScheduleRequest> InMemoryNotificationsPlugin::fireDue() {
    const QDateTime now = now_();
    // Ids are collected first because the delivery loop erases from pending_.
    std::vector<int> due;
    for (const auto& [id, pending] : pending_) {
        if (pending.nextFire <= now) due.push_back(id);
    }
    // The map yields ids in ascending order, and the stable sort keeps that order for equal times.
    std::stable_sort(due.begin(), due.end(),
                     [this](int a, int b) { return pending_.at(a).nextFire < pending_.at(b).nextFire; });
    std::vector<ScheduleRequest> delivered;
    for (int id : due) {
        Pending& pending = pending_.at(id);
        delivered.push_back(pending.request);
        // Counting on from now means a repeating one that missed several times is delivered once:
        // a daily 09:00 fired at 09:10 moves to 09:00 tomorrow.
        if (auto next = nextMatchingTime(pending.request.at, pending.request.repeat, now)) {
            pending.nextFire = *next;
        } else {
            pending_.erase(id);
        }
    }
    return delivered;
}

void InMemoryNotificationsPlugin::respond(const NotificationResponse& response) {
    centre_.receive(response);
}

void InMemoryNotificationsPlugin::didReceive(const NotificationResponse& response) {
    if (onResponse_) onResponse_(response);
}

}  // namespace zivo::platform
