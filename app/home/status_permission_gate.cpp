/*
 * Asks the host for its permission status over a method channel and holds the app behind a gate
 * while that status does not pass. start() installs the handler for host changes before its first
 * reading, then makes the one decision to gate. refresh() alone stores a status, whether start(),
 * the host or the poll called it. dispose() sets a flag that a reading in flight checks when it
 * resumes.
 */
#include "app/home/status_permission_gate.h"

#include "app/assistant/voice_channel_host.h"
#include "app/base/background_task.h"
#include "channels/permissions_channel.h"

#include <QDebug>

namespace zivo::home {

namespace {

constexpr auto kPollEvery = std::chrono::seconds(1);

QString stateOf(const Json& status, const char* name) {
    if (!status.is_object()) return QStringLiteral("unknown");
    const auto it = status.find(name);
    return it != status.end() && it->is_string() ? json::toQString(*it) : QStringLiteral("unknown");
}

}  // namespace

PermissionStates permissionStatesOf(const Json& status) {
    return {stateOf(status, "microphone"), stateOf(status, "speech"), stateOf(status, "accessibility")};
}

bool permissionsLetThrough(const Json& status) {
    for (const char* required : {"microphone", "speech", "accessibility", "notifications"}) {
        if (stateOf(status, required) != u"granted") return false;
    }
    const auto location = status.find("location");
    // A location that is absent or has no text kind does not hold the app, unlike a missing
    // permission, which reads "unknown" and does.
    if (location == status.end() || !location->is_object()) return true;
    const auto kind = location->find("kind");
    if (kind == location->end() || !kind->is_string()) return true;
    const QString where = json::toQString(*kind);
    return where == u"applications" || where == u"unknown";
}

StatusPermissionGate::StatusPermissionGate(engine::MessengerEnd& appEnd, platform::TimerSource& timers)
    : channel_(appEnd, QString::fromLatin1(channels::permissions::kName)), timers_(timers) {}

StatusPermissionGate::~StatusPermissionGate() {
    dispose();
}

QCoro::Task<bool> StatusPermissionGate::start() {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
        if (call.method == u"changed") runInBackground(refresh(), QStringLiteral("permission status"));
        result->success({});
    });
    co_await refresh();
    if (!status_ || permissionsLetThrough(*status_) || disposed_) co_return gated_;
    gated_ = true;
    armPoll();
    // refresh() has already told the listener, but while gated_ was still false, so it is told
    // again.
    if (listener_) listener_();
    co_return true;
}

void StatusPermissionGate::armPoll() {
    // The timer fires once, so the callback arms the next one. Replacing or resetting poll_ drops
    // the pending timer.
    poll_ = timers_.start(kPollEvery, [this] {
        if (!gated_) return;
        runInBackground(refresh(), QStringLiteral("permission status"));
        armPoll();
    });
}

QCoro::Task<void> StatusPermissionGate::refresh() {
    const engine::MethodResponse response = co_await channel_.invoke(QStringLiteral("status"));
    if (disposed_ || response.isNotImplemented()) co_return;
    if (response.isError()) {
        qDebug().noquote() << QStringLiteral("Zivo permissions: ") + response.errorMessage();
        co_return;
    }
    const Json status = assistant::jsonOf(response.value());
    if (status.is_null()) co_return;
    // An answer such as a list becomes an empty map, whose permissions all read "unknown"; a null
    // answer keeps the earlier status.
    status_ = status.is_object() ? status : Json::object();
    if (listener_) listener_();
}

std::optional<PermissionStates> StatusPermissionGate::snapshot() const {
    if (!status_) return std::nullopt;
    return permissionStatesOf(*status_);
}

void StatusPermissionGate::dispose() {
    if (disposed_) return;
    disposed_ = true;
    poll_.reset();
    channel_.setMethodCallHandler(nullptr);
    listener_ = nullptr;
}

}  // namespace zivo::home
