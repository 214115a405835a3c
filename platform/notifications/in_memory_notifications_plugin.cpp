#include "in_memory_notifications_plugin.h"

#include "repeat_matching.h"

#include <algorithm>

namespace zivo::platform {

InMemoryNotificationsPlugin::InMemoryNotificationsPlugin(Now now) : m_now(std::move(now)) {}

QCoro::Task<bool> InMemoryNotificationsPlugin::initialize(InitializationSettings settings, ResponseHandler onResponse) {
    m_settings = std::move(settings);
    m_onResponse = std::move(onResponse);
    co_return true;
}

QCoro::Task<LaunchDetails> InMemoryNotificationsPlugin::launchDetails() {
    if (m_launchError) throw NotificationPluginError(QStringLiteral("launch_details"), *m_launchError);
    // A copy: QCoro's co_return moves from an lvalue it is given.
    LaunchDetails details = m_launch;
    co_return details;
}

QCoro::Task<void> InMemoryNotificationsPlugin::zonedSchedule(ScheduleRequest request) {
    m_calls.push_back({Call::Kind::schedule, request.id});
    if (m_failure) {
        if (auto error = m_failure(request)) throw *error;
    }
    m_scheduled.push_back(request);
    const QDateTime first = request.at;
    m_pending[request.id] = Pending{std::move(request), first};
    co_return;
}

QCoro::Task<void> InMemoryNotificationsPlugin::cancel(int id) {
    m_calls.push_back({Call::Kind::cancel, id});
    m_pending.erase(id);
    co_return;
}

void InMemoryNotificationsPlugin::clearCalls() {
    m_calls.clear();
    m_scheduled.clear();
}

std::vector<ScheduleRequest> InMemoryNotificationsPlugin::fireDue() {
    const QDateTime now = m_now();
    std::vector<int> due;
    for (const auto &[id, pending] : m_pending) {
        if (pending.nextFire <= now) due.push_back(id);
    }
    std::stable_sort(due.begin(), due.end(),
                     [this](int a, int b) { return m_pending.at(a).nextFire < m_pending.at(b).nextFire; });
    std::vector<ScheduleRequest> delivered;
    for (int id : due) {
        Pending &pending = m_pending.at(id);
        delivered.push_back(pending.request);
        if (auto next = nextMatchingTime(pending.request.at, pending.request.repeat, now)) {
            pending.nextFire = *next;
        } else {
            m_pending.erase(id);
        }
    }
    return delivered;
}

void InMemoryNotificationsPlugin::respond(const NotificationResponse &response) {
    if (m_onResponse) m_onResponse(response);
}

}  // namespace zivo::platform
