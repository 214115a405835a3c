/*
 * Keeps the latest reading of the host's permissions and runs the user's actions over one method
 * channel. start installs the handler for the host's change calls, takes the first reading and
 * decides whether to hold the user; while held, a timer keeps asking for new readings. The actions
 * that call the host go through run, which wraps them in the busy flag and a fresh reading.
 * dispose can come while a call is pending, which is why disposed_ is tested after waits.
 */
#include "app/permissions/permission_gate.h"

#include "app/base/background_task.h"
#include "channels/permissions_payloads.h"

#include <QDebug>

#include <chrono>

namespace zivo::permissions {

namespace method = channels::permissions::host_method;
using channels::permissions::MoveResult;
using channels::permissions::PermissionKind;
using channels::permissions::Status;

namespace {

constexpr auto kPollEvery = std::chrono::seconds(1);

engine::EncodableValue kindArgument(ZivoPermission permission) {
    return PermissionKind{kZivoPermissionNames.name(permission)}.toMap();
}

}  // namespace

PermissionGate::PermissionGate(engine::MessengerEnd& appEnd, platform::TimerSource& timers, QObject* parent)
    : QObject(parent), channel_(appEnd, QString::fromLatin1(channels::permissions::kName)), timers_(timers) {}

PermissionGate::~PermissionGate() {
    dispose();
}

QCoro::Task<bool> PermissionGate::start(FeaturesOn features, QString dismissedHold) {
    features_ = features;
    // Installed before the first reading, so a change the host reports during that wait is handled
    // too. The host gets its reply at once, without waiting for the new reading.
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
        if (call.method == QLatin1String(channels::permissions::app_method::kChanged)) {
            runInBackground(refresh(), QStringLiteral("permission status"));
        }
        result->success({});
    });
    co_await refresh();
    // Without a reading there is nothing to judge, so a host that gives no answer does not hold
    // the user.
    if (disposed_ || !snapshot_) co_return gated_;
    const QString hold = snapshot_->holdKey(features_);
    // If the hold key equals dismissedHold the user is let through, but a different key holds
    // again. The wrong location holds whatever was dismissed.
    const bool held = !hold.isEmpty() && hold != dismissedHold;
    if (!held && !snapshot_->wrongLocation()) co_return gated_;
    gated_ = true;
    armPoll();
    notify();
    co_return true;
}

// The timer fires once, so the callback arms the next one. It does not wait for the reading, so a
// slow host does not stretch the interval. gated_ must be true before it fires, or the polling
// ends there.
void PermissionGate::armPoll() {
    poll_ = timers_.start(kPollEvery, [this] {
        if (!gated_ || disposed_) return;
        runInBackground(refresh(), QStringLiteral("permission status"));
        armPoll();
    });
}

// None means the host gave no usable answer; a success that carries a null value is still an
// answer. moveToApplications depends on the difference.
QCoro::Task<std::optional<engine::EncodableValue>> PermissionGate::call(QString name,
                                                                        engine::EncodableValue arguments) {
    const engine::MethodResponse response = co_await channel_.invoke(name, std::move(arguments));
    if (response.isNotImplemented()) co_return std::nullopt;
    if (response.isError()) {
        qDebug().noquote() << QStringLiteral("Zivo permissions: ") + response.errorMessage();
        co_return std::nullopt;
    }
    co_return response.value();
}

// A failed or null answer keeps the last reading and sends no signal. A value that cannot be read
// as a Status counts as a default one.
QCoro::Task<void> PermissionGate::refresh() {
    const auto answer = co_await call(QString::fromLatin1(method::kStatus));
    if (disposed_ || !answer || answer->isNull()) co_return;
    snapshot_ = PermissionSnapshot::of(Status::fromValue(*answer).value_or(Status{}));
    notify();
}

// The action is taken by value because it is a coroutine lambda: its captures live in the closure,
// which must last until the awaited work ends.
QCoro::Task<void> PermissionGate::run(std::function<QCoro::Task<void>()> action) {
    busy_ = true;
    notify();
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        // Kept for later because a catch block cannot contain co_await, and the status has to be
        // read again after a failure too.
        failure = std::current_exception();
    }
    if (disposed_) co_return;
    busy_ = false;
    co_await refresh();
    // refresh sends no signal when it gets no answer, so this one makes sure the cleared busy flag
    // is seen.
    notify();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> PermissionGate::allow(ZivoPermission permission) {
    co_await run([this, permission]() -> QCoro::Task<void> {
        const auto answer = co_await call(QString::fromLatin1(method::kRequest), kindArgument(permission));
        if (disposed_ || !answer) co_return;
        // An empty map: the service went away while asking.
        const auto* map = answer->asMap();
        if (map && !map->empty()) snapshot_ = PermissionSnapshot::of(*Status::fromValue(*answer));
    });
}

QCoro::Task<void> PermissionGate::openSettings(ZivoPermission permission) {
    co_await run([this, permission]() -> QCoro::Task<void> {
        co_await call(QString::fromLatin1(method::kOpenSettings), kindArgument(permission));
    });
}

QCoro::Task<void> PermissionGate::repairAccessibility() {
    co_await run([this]() -> QCoro::Task<void> {
        co_await call(QString::fromLatin1(method::kRepairAccessibility));
        alreadyOnTapped_ = true;
        repaired_ = true;
    });
}

QCoro::Task<void> PermissionGate::restart() {
    co_await run([this]() -> QCoro::Task<void> { co_await call(QString::fromLatin1(method::kRelaunch)); });
}

QCoro::Task<void> PermissionGate::moveToApplications() {
    co_await run([this]() -> QCoro::Task<void> {
        const auto answer = co_await call(QString::fromLatin1(method::kMoveToApplications));
        if (disposed_ || !answer) co_return;
        const auto result = MoveResult::fromValue(*answer);
        // A null answer counts as success. Otherwise ok must be true; a failure without its own
        // text, or a result that cannot be read, gets the fixed sentence.
        if (answer->isNull() || (result && result->ok)) {
            moveError_.reset();
            co_return;
        }
        moveError_ = result && result->error ? *result->error : QStringLiteral("Could not move Zivo.");
    });
}

void PermissionGate::alreadyOn() {
    alreadyOnTapped_ = true;
    notify();
}

void PermissionGate::setMailConnector(bool on) {
    if (on == mailConnector_) return;
    mailConnector_ = on;
    notify();
}

// The change handler stays installed, so the host can still trigger new readings after the
// checklist has closed.
void PermissionGate::close() {
    poll_.reset();
    gated_ = false;
    notify();
}

void PermissionGate::dispose() {
    if (disposed_) return;
    disposed_ = true;
    poll_.reset();
    channel_.setMethodCallHandler(nullptr);
}

std::vector<ZivoPermission> PermissionGate::rows() const {
    std::vector<ZivoPermission> out;
    for (const ZivoPermission permission : kAllPermissions) {
        if (permission != ZivoPermission::mail || mailConnector_) out.push_back(permission);
    }
    return out;
}

// The help needs a reading in which accessibility is off, so it goes away once the permission is
// granted, even though alreadyOnTapped_ stays set.
bool PermissionGate::showAccessibilityHelp() const {
    return snapshot_ && !snapshot_->granted(ZivoPermission::accessibility) &&
           (alreadyOnTapped_ || snapshot_->accessibilityLooksStale());
}

void PermissionGate::notify() {
    if (!disposed_) emit changed();
}

}  // namespace zivo::permissions
