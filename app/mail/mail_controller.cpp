/*
 * Reads the last mail state as plain JSON and keeps the two timers that drive checks and ticks.
 * The readers tolerate missing or misshapen members by answering with empty lists or objects, so
 * callers need no checks of their own. Accounts and settings feed `connected` and `pollEvery`,
 * which in turn decide whether and how often `schedule` polls; after `dispose` neither signals nor
 * timers start again.
 */
#include "app/mail/mail_controller.h"

#include "app/base/fire_and_forget.h"
#include "app/mail/mail_rules.h"

#include <QCoro/QCoroTimer>

// The controller's state, what it tells and its timers; its checks, its mail
// operations and its accounts each have a file of their own beside this one.

namespace zivo::mail {

using assistant::HostAnswer;

namespace {

constexpr auto kTick = std::chrono::seconds(60);

}  // namespace

// Arms no timer; that is left to `schedule`. The clock and the timer source in the ports are
// references and must outlive the controller.
MailController::MailController(Ports ports, QObject* parent) : QObject(parent), ports_(std::move(ports)) {}

MailController::~MailController() = default;

// --- state readers

MailSettings MailController::settingsNow() const {
    return MailSettings::from(json::member(state_, "settings"));
}

const Json& MailController::stateList(const char* name) const {
    // One shared empty list lets the function return a reference in every case. Otherwise the
    // reference points into state_ and must not be kept across a change of it.
    static const Json empty = Json::array();
    const Json& list = json::member(state_, name);
    return list.is_array() ? list : empty;
}

Json MailController::settings() const {
    const Json& map = json::member(state_, "settings");
    return map.is_object() ? map : Json::object();
}

Json MailController::accounts() const {
    Json out = Json::array();
    for (const Json& account : stateList("accounts")) {
        // Entries that are not objects are dropped here, so the account readers built on this list
        // can look up members freely.
        if (account.is_object()) out.push_back(account);
    }
    return out;
}

Json MailController::important() const {
    return stateList("important");
}

Json MailController::hidden() const {
    return stateList("hidden");
}

Json MailController::unreadImportant() const {
    Json out = Json::array();
    for (const Json& mail : stateList("important")) {
        if (json::memberIsTrue(mail, "unread")) out.push_back(mail);
    }
    return out;
}

Json MailController::google() const {
    const Json& map = json::member(state_, "google");
    return map.is_object() ? map : Json::object();
}

bool MailController::googleBuiltin() const {
    return json::memberIsTrue(google(), "builtin");
}

bool MailController::googleCustom() const {
    // Held here: the member is a reference into it.
    const Json kept = settings();
    const Json& clientId = json::member(kept, "google_client_id");
    // Either sign is enough: the flag in the reported google state or a client id in the settings
    // that is not empty.
    return json::memberIsTrue(google(), "custom") || (clientId.is_string() && !clientId.get<std::string>().empty());
}

Json MailController::googleAccounts() const {
    Json out = Json::array();
    for (const Json& account : accounts()) {
        if (json::member(account, "kind") == Json("gmail")) out.push_back(account);
    }
    return out;
}

bool MailController::connected() const {
    if (desktopMailEnabled()) return true;
    for (const Json& account : accounts()) {
        // An account of this kind does not count by itself; desktop mail counts through the switch
        // tested above.
        if (json::member(account, "kind") != Json("apple")) return true;
    }
    return false;
}

std::optional<Json> MailController::context() const {
    // Nothing at all differs from an empty object, which results when there is a draft without a
    // text id and no last key.
    if (!lastKey_ && !draft_) return std::nullopt;
    Json out = Json::object();
    if (lastKey_) out["key"] = json::fromQString(*lastKey_);
    if (draft_) {
        const Json& id = json::member(*draft_, "id");
        if (id.is_string()) out["draft"] = id;
    }
    return out;
}

std::optional<Json> MailController::account(const QString& id) const {
    return accountOf(accounts(), id);
}

QString MailController::accountLabel(const QString& id) const {
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function.
    return mail::accountLabel(accounts(), id);
}

int MailController::accountIndex(const QString& id) const {
    return mail::accountIndex(accounts(), id);
}

Json MailController::oauthFlow(const QString& provider) const {
    const Json& flow = json::member(json::member(state_, "oauth"), provider.toUtf8().constData());
    return flow.is_object() ? flow : Json::object();
}

// --- change and timers

void MailController::notify() {
    if (!disposed_) emit changed();
}

void MailController::schedule() {
    if (disposed_) return;
    // Dropped and rebuilt on each call, since the interval is read when the timer is made: a
    // change of pollMinutes takes effect here. Without a connected account it stays empty and
    // nothing polls.
    pollTimer_.reset();
    if (connected()) {
        pollTimer_ = std::make_unique<platform::RepeatingTimer>(
            ports_.timers, pollEvery(), [this] { runInBackground(check(true), QStringLiteral("mail check")); });
    }
    // Made once and then kept, so that repeated calls do not push the next tick back by another 60
    // seconds. It runs even when no account is connected.
    if (!tickTimer_) {
        tickTimer_ = std::make_unique<platform::RepeatingTimer>(
            ports_.timers, kTick, [this] { runInBackground(tick(), QStringLiteral("mail tick")); });
    }
}

void MailController::dispose() {
    // Set before the timers go, so that work resuming later neither emits `changed` nor arms them
    // again through `schedule`.
    disposed_ = true;
    pollTimer_.reset();
    tickTimer_.reset();
}

QCoro::Task<HostAnswer> MailController::callHost(QString method, Json arguments) {
    co_return co_await ports_.host->call(std::move(method), std::move(arguments));
}

MailController::Sleeper qtSleeper() {
    // The lambda captures nothing, as captures would live in the closure and not in the
    // coroutine's frame; the wait is a parameter and is copied into that frame.
    return [](std::chrono::milliseconds wait) -> QCoro::Task<void> { co_await QCoro::sleepFor(wait); };
}

}  // namespace zivo::mail
