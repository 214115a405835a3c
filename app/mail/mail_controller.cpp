#include "app/mail/mail_controller.h"

#include "app/assistant/backend_failure.h"
#include "app/assistant/voice_channel_host.h"
#include "app/base/fire_and_forget.h"
#include "app/mail/mail_rules.h"
#include "channels/mail_channel.h"
#include "channels/mail_payloads.h"

#include <QCoro/QCoroTimer>

namespace zivo::mail {

using assistant::HostAnswer;
using assistant::MailItem;
namespace method = channels::mail::host_method;

namespace {

const QString kLoadFailed = QStringLiteral("Could not load mail. Check the backend.");
const QString kNotRunning = QStringLiteral("Desktop mail isn’t running. Open your mail program, or tap Start Mail.");
const QString kFetchNeedsHost = QStringLiteral("Desktop mail can’t be read: Zivo’s mail service isn’t running.");
const QString kNativeNeedsHost = QStringLiteral("Zivo’s mail service isn’t running.");
const QString kNoBrowser = QStringLiteral("Zivo couldn’t open your browser.");
const QString kSignInCancelled = QStringLiteral("Sign-in cancelled.");
// Where a Google account lists the apps that may read it.
const QString kGoogleConnections = QStringLiteral("https://myaccount.google.com/connections");
constexpr auto kTick = std::chrono::seconds(60);
constexpr auto kBriefingWindow = std::chrono::hours(3);

// The failure being handled, as the user reads it.
QString currentFailure() {
    return assistant::errorText(std::current_exception());
}

std::optional<QString> textOf(const Json& value) {
    return value.is_string() ? std::optional<QString>(json::toQString(value)) : std::nullopt;
}

// A check's answer that does not have the form of one.
class MalformedAnswer : public std::exception {};

// The bodies the coroutines send, built outside them: g++ cannot keep a
// braced list of literals in a coroutine frame.
Json summaryRequest() {
    return Json{{"op", "summary"}};
}

Json sendRequest(const Json& draftId) {
    return Json{{"op", "send"}, {"draft", draftId}, {"confirmed", true}};
}

Json verdictBody(const QString& key, bool important) {
    return Json{{"key", json::fromQString(key)}, {"verdict", important ? "important" : "not_important"}};
}

Json providerBody(const QString& provider) {
    return Json{{"provider", json::fromQString(provider)}};
}

Json imapBody(const QString& server, int port, const QString& email, const QString& password) {
    return Json{{"host", json::fromQString(server)},
                {"port", port},
                {"email", json::fromQString(email)},
                {"password", json::fromQString(password)}};
}

Json desktopMailBody(bool on) {
    return Json{{"apple_enabled", on}};
}

Json accountBody(const QString& id) {
    return Json{{"account", json::fromQString(id)}};
}

Json nicknameBody(const QString& id, const QString& nickname) {
    return Json{{"account", json::fromQString(id)}, {"nickname", json::fromQString(nickname)}};
}

Json urlArguments(const QString& url) {
    return Json{{channels::mail::key::kUrl, json::fromQString(url)}};
}

}  // namespace

MailController::MailController(Ports ports, QObject* parent) : QObject(parent), ports_(std::move(ports)) {}

MailController::~MailController() = default;

// --- state readers

MailSettings MailController::settingsNow() const {
    return MailSettings::from(json::member(state_, "settings"));
}

const Json& MailController::stateList(const char* name) const {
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
        if (json::member(account, "kind") != Json("apple")) return true;
    }
    return false;
}

std::optional<Json> MailController::context() const {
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
    pollTimer_.reset();
    if (connected()) {
        pollTimer_ = std::make_unique<platform::RepeatingTimer>(
            ports_.timers, pollEvery(), [this] { runInBackground(check(true), QStringLiteral("mail check")); });
    }
    if (!tickTimer_) {
        tickTimer_ = std::make_unique<platform::RepeatingTimer>(
            ports_.timers, kTick, [this] { runInBackground(tick(), QStringLiteral("mail tick")); });
    }
}

void MailController::dispose() {
    disposed_ = true;
    pollTimer_.reset();
    tickTimer_.reset();
}

// --- load and check

QCoro::Task<void> MailController::readDesktopMailStatus() {
    bool answers = false;
    try {
        const HostAnswer answer = co_await callHost(QString::fromLatin1(method::kStatus), Json());
        if (answer.kind == HostAnswer::Kind::Value) {
            answers = json::memberIsTrue(answer.value, channels::mail::key::kInstalled);
        }
    } catch (...) {
    }
    if (disposed_ || answers == desktopMailAnswers_) co_return;
    desktopMailAnswers_ = answers;
    notify();
}

QCoro::Task<void> MailController::load() {
    co_await readDesktopMailStatus();
    if (disposed_) co_return;
    bool ok = true;
    try {
        Json answer = co_await ports_.request(QStringLiteral("/mail/state"), std::nullopt);
        if (disposed_) co_return;
        state_ = std::move(answer);
        loaded_ = true;
        problem_.reset();
    } catch (...) {
        ok = false;
    }
    if (disposed_) co_return;
    if (!ok) problem_ = kLoadFailed;
    notify();
    schedule();
}

QCoro::Task<void> MailController::check(bool announce) {
    co_await checkMail(announce);
}

QCoro::Task<HostAnswer> MailController::callHost(QString method, Json arguments) {
    co_return co_await ports_.host->call(std::move(method), std::move(arguments));
}

QCoro::Task<std::optional<Json>> MailController::readDesktopMail() {
    Json known = Json::array();
    for (const Json& id : stateList("apple_known")) {
        known.push_back(id.is_string() ? id : json::fromQString(QString::fromStdString(id.dump())));
    }
    Json arguments = Json::object();
    arguments[channels::mail::key::kKnown] = std::move(known);
    arguments[channels::mail::key::kLimit] = channels::mail::kDefaultFetchLimit;
    arguments[channels::mail::key::kLaunch] = settingsNow().desktopMailLaunch;
    const HostAnswer answer = co_await callHost(QString::fromLatin1(method::kFetch), std::move(arguments));
    if (answer.kind == HostAnswer::Kind::NotImplemented) {
        desktopMailError_ = kFetchNeedsHost;
        co_return std::nullopt;
    }
    if (answer.kind == HostAnswer::Kind::Error) {
        desktopMailError_ = answer.message.isEmpty() ? std::nullopt : std::optional<QString>(answer.message);
        co_return std::nullopt;
    }
    const auto fetched = channels::mail::FetchAnswer::fromValue(assistant::encodableOf(answer.value))
                             .value_or(channels::mail::FetchAnswer{});
    desktopMailRunning_ = fetched.running;
    desktopMailError_ = fetched.error;
    if (!desktopMailRunning_) {
        if (!desktopMailError_) desktopMailError_ = kNotRunning;
        co_return std::nullopt;
    }
    Json messages = Json::array();
    for (const engine::EncodableValue& message : fetched.messages) messages.push_back(assistant::jsonOf(message));
    co_return messages;
}

QCoro::Task<std::vector<MailItem>> MailController::checkMail(bool announce) {
    if (checking_ || disposed_) co_return std::vector<MailItem>{};
    checking_ = true;
    notify();
    std::vector<MailItem> items;
    std::optional<QString> failure;
    try {
        std::optional<Json> desktop;
        // An interpreter may have come or gone since the last check.
        if (settingsNow().desktopMailEnabled) co_await readDesktopMailStatus();
        if (desktopMailEnabled()) desktop = co_await readDesktopMail();
        Json body = Json::object();
        if (desktop) body["apple"] = std::move(*desktop);
        Json answer = co_await ports_.request(QStringLiteral("/mail/check"), std::move(body));
        if (disposed_) co_return items;
        const Json& problems = json::member(answer, "problems");
        const Json& fresh = json::member(answer, "new_important");
        if ((!problems.is_null() && !problems.is_array()) || (!fresh.is_null() && !fresh.is_array()))
            throw MalformedAnswer();
        if (json::member(answer, "state").is_object()) state_ = answer["state"];
        lastCheck_ = ports_.clock.nowInstant();
        problem_ = problems.is_array() && !problems.empty() ? textOf(problems.front()) : std::nullopt;
        if (fresh.is_array()) {
            for (const Json& mail : fresh) {
                if (mail.is_object()) items.push_back(MailItem::fromDescribed(mail));
            }
        }
        if (announce && !items.empty()) deliver(items);
        deliverHeld();
    } catch (const MalformedAnswer&) {
        failure = QString();
    } catch (...) {
        failure = currentFailure();
    }
    if (disposed_) co_return items;
    checking_ = false;
    if (failure) {
        problem_ = (QStringLiteral("Could not check mail. ") + *failure).trimmed();
        items.clear();
    }
    notify();
    co_return items;
}

// --- delivery, held mail and the briefing

void MailController::deliver(std::vector<MailItem> items) {
    if (items.empty()) return;
    const MailSettings settings = settingsNow();
    if (!settings.notify) return;
    if (ports_.isQuiet()) {
        held_.insert(held_.end(), items.begin(), items.end());
        return;
    }
    if (items.size() == 1) lastKey_ = items.front().key;
    ports_.deliverMail(std::move(items));
}

void MailController::deliverHeld() {
    if (held_.empty() || ports_.isQuiet()) return;
    std::vector<MailItem> items = std::exchange(held_, {});
    ports_.deliverMail(std::move(items));
}

QCoro::Task<void> MailController::tick() {
    if (disposed_) co_return;
    deliverHeld();
    const MailSettings settings = settingsNow();
    if (!settings.briefing || !connected()) co_return;
    const LocalDateTime now = ports_.clock.now();
    const LocalDateTime target = LocalDateTime::fromFields(now.year(), now.month(), now.day(),
                                                           settings.briefingTime.hour, settings.briefingTime.minute);
    const QString today = QStringLiteral("%1-%2-%3")
                              .arg(now.year(), 4, 10, QLatin1Char('0'))
                              .arg(now.month(), 2, 10, QLatin1Char('0'))
                              .arg(now.day(), 2, 10, QLatin1Char('0'));
    if (now < target || now.wall() - target.wall() > kBriefingWindow) co_return;
    if (ports_.briefingDay() == today) co_return;
    // The day counts as done before anything can fail.
    ports_.setBriefingDay(today);
    co_await checkMail(false);
    if (disposed_) co_return;
    Json summary;
    try {
        summary = co_await act(summaryRequest());
    } catch (...) {
        co_return;
    }
    if (disposed_) co_return;
    ports_.notice((QStringLiteral("Good morning! ") + json::memberText(summary, "reply")).trimmed());
}

// --- operations

QCoro::Task<Json> MailController::act(Json request) {
    Json answer = co_await ports_.request(QStringLiteral("/mail/act"), actBody(request, lastKey_));
    if (disposed_) co_return answer;
    if (const auto key = textOf(json::member(answer, "key"))) lastKey_ = key;
    if (json::member(answer, "draft").is_object()) draft_ = answer["draft"];
    notify();
    co_return answer;
}

QCoro::Task<bool> MailController::runNative(Json answer) {
    const Json& url = json::member(answer, "open_url");
    QString method;
    Json arguments = Json::object();
    if (url.is_string() && !url.get<std::string>().empty()) {
        method = QString::fromLatin1(method::kOpenUrl);
        arguments[channels::mail::key::kUrl] = url;
    } else {
        const Json& native = json::member(answer, "native");
        if (!native.is_object()) co_return true;
        const Json& op = json::member(native, "op");
        if (op == Json("mark_read")) {
            method = QString::fromLatin1(method::kMarkRead);
            arguments[channels::mail::key::kId] = json::member(native, "id");
        } else if (op == Json("open_mail")) {
            method = QString::fromLatin1(method::kOpenMail);
            arguments = Json();
        } else if (op == Json("send_reply")) {
            method = QString::fromLatin1(method::kReply);
            arguments[channels::mail::key::kId] = json::member(native, "id");
            arguments[channels::mail::key::kBody] = json::member(native, "body");
            arguments[channels::mail::key::kSend] = true;
            arguments[channels::mail::key::kConfirmed] = true;
        } else {
            co_return false;
        }
    }
    const HostAnswer reply = co_await callHost(method, std::move(arguments));
    if (reply.kind == HostAnswer::Kind::NotImplemented) {
        desktopMailError_ = kNativeNeedsHost;
        co_return false;
    }
    if (reply.kind == HostAnswer::Kind::Error) {
        desktopMailError_ = reply.message;
        co_return false;
    }
    if (method == QLatin1String(method::kMarkRead) || method == QLatin1String(method::kReply)) {
        const auto result = channels::mail::ActionAnswer::fromValue(assistant::encodableOf(reply.value))
                                .value_or(channels::mail::ActionAnswer{});
        desktopMailError_ = result.error;
        co_return method == QLatin1String(method::kReply) ? result.sent : result.ok;
    }
    co_return reply.value == Json(true);
}

QCoro::Task<QString> MailController::send() {
    if (!draft_) co_return QStringLiteral("There is no reply waiting to be sent.");
    const Json draft = *draft_;
    QString outcome;
    bool failed = false;
    try {
        const Json answer = co_await act(sendRequest(json::member(draft, "id")));
        draft_.reset();
        const bool done = co_await runNative(answer);
        notify();
        if (json::member(answer, "native").is_object()) {
            outcome =
                done ? QStringLiteral("Sent your reply to ") + json::memberText(draft, "to_name") + u'.'
                     : (QStringLiteral("Your mail program couldn’t send it. ") + desktopMailError_.value_or(QString()))
                           .trimmed();
        } else {
            const Json& reply = json::member(answer, "reply");
            outcome = reply.is_string() ? json::toQString(reply) : QStringLiteral("Done.");
        }
    } catch (...) {
        failed = true;
        outcome = currentFailure();
    }
    if (failed) {
        draft_.reset();
        notify();
    }
    co_return outcome;
}

QCoro::Task<QString> MailController::openDraftInMail() {
    if (!draft_) co_return QStringLiteral("There is no reply to open.");
    const Json draft = *draft_;
    const Json& messageId = json::member(draft, "message_id");
    if (messageId.is_string()) {
        Json arguments = Json::object();
        arguments[channels::mail::key::kId] = messageId;
        arguments[channels::mail::key::kBody] = json::member(draft, "body");
        arguments[channels::mail::key::kSend] = false;
        const HostAnswer reply = co_await callHost(QString::fromLatin1(method::kReply), std::move(arguments));
        if (reply.kind != HostAnswer::Kind::Value)
            co_return QStringLiteral("Your mail program couldn’t open the reply.");
    } else {
        const auto text = [&draft](const char* name) {
            const Json& value = json::member(draft, name);
            return value.is_string()
                       ? json::toQString(value)
                       : (value.is_null() ? QStringLiteral("null") : QString::fromStdString(value.dump()));
        };
        Json link = Json::object();
        link["open_url"] = json::fromQString(mailtoLink(text("to"), text("subject"), text("body")));
        co_await runNative(std::move(link));
    }
    draft_.reset();
    notify();
    co_return QStringLiteral("Your reply is open in your mail program. Press Send there when it’s right.");
}

void MailController::cancelDraft() {
    draft_.reset();
    notify();
}

QCoro::Task<void> MailController::teach(QString key, bool important) {
    bool ok = true;
    try {
        Json answer = co_await ports_.request(QStringLiteral("/mail/feedback"), verdictBody(key, important));
        if (disposed_) co_return;
        state_ = std::move(answer);
        problem_.reset();
    } catch (...) {
        ok = false;
    }
    if (disposed_) co_return;
    if (!ok) problem_ = QStringLiteral("Could not save that.");
    notify();
}

QCoro::Task<std::optional<QString>> MailController::saveSettings(Json changes) {
    std::optional<QString> failure;
    try {
        Json answer = co_await ports_.request(QStringLiteral("/mail/settings"), std::move(changes));
        if (disposed_) co_return std::nullopt;
        state_ = std::move(answer);
        problem_.reset();
    } catch (...) {
        failure = currentFailure();
    }
    if (failure || disposed_) co_return failure;
    notify();
    schedule();
    co_return std::nullopt;
}

// --- accounts

QCoro::Task<std::optional<QString>> MailController::connectGoogle(std::optional<QString> loginHint) {
    co_return co_await connectOAuth(QStringLiteral("gmail"), std::move(loginHint));
}

QCoro::Task<bool> MailController::openBrowser(QString url) {
    if (!url.startsWith(QLatin1String("https://"))) co_return false;
    const HostAnswer answer = co_await callHost(QString::fromLatin1(method::kOpenUrl), urlArguments(url));
    co_return answer.kind == HostAnswer::Kind::Value&& answer.value == Json(true);
}

QCoro::Task<void> MailController::bringBack() {
    co_await callHost(QString::fromLatin1(method::kActivate), Json());
}

QCoro::Task<std::optional<QString>> MailController::connectOAuth(QString provider, std::optional<QString> loginHint) {
    signingIn_ = provider;
    signInCancelled_ = false;
    notify();
    std::optional<QString> outcome;
    try {
        outcome = co_await signIn(provider, std::move(loginHint));
    } catch (...) {
        outcome = currentFailure();
    }
    signingIn_.reset();
    notify();
    co_return outcome;
}

QCoro::Task<std::optional<QString>> MailController::signIn(QString provider, std::optional<QString> loginHint) {
    Json body = Json::object();
    body["provider"] = json::fromQString(provider);
    if (loginHint) body["login_hint"] = json::fromQString(*loginHint);
    body["open"] = false;
    Json answer = co_await ports_.request(QStringLiteral("/mail/connect/oauth"), std::move(body));
    if (disposed_) co_return std::nullopt;
    const QString url = json::memberText(answer, "url");
    state_ = std::move(answer);
    notify();
    if (!co_await openBrowser(url)) co_return kNoBrowser;

    std::optional<Json> decided;
    for (int round = 0; round < kSignInPolls && !disposed_ && !signInCancelled_; ++round) {
        co_await ports_.sleep(kSignInPoll);
        if (disposed_ || signInCancelled_) break;
        co_await load();
        Json flow = oauthFlow(provider);
        if (json::member(flow, "state") != Json("waiting")) {
            decided = std::move(flow);
            break;
        }
    }
    if (!decided) {
        co_return signInCancelled_ ? kSignInCancelled : QStringLiteral("Sign-in timed out. Try again.");
    }
    const Json& state = json::member(*decided, "state");
    if (state == Json("connected")) {
        co_await bringBack();
        runInBackground(check(false), QStringLiteral("mail check"));
        co_return std::nullopt;
    }
    if (state == Json("cancelled")) co_return kSignInCancelled;
    co_return textOf(json::member(*decided, "error")).value_or(QStringLiteral("Sign-in didn’t finish."));
}

QCoro::Task<void> MailController::cancelSignIn() {
    signInCancelled_ = true;
    if (!signingIn_) co_return;
    try {
        co_await ports_.request(QStringLiteral("/mail/connect/cancel"), providerBody(*signingIn_));
    } catch (...) {
    }
}

QCoro::Task<std::optional<QString>> MailController::connectImap(QString server, int port, QString email,
                                                                QString password) {
    std::optional<QString> failure;
    try {
        Json answer =
            co_await ports_.request(QStringLiteral("/mail/connect/imap"), imapBody(server, port, email, password));
        if (disposed_) co_return std::nullopt;
        state_ = std::move(answer);
    } catch (...) {
        failure = currentFailure();
    }
    if (failure || disposed_) co_return failure;
    notify();
    schedule();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> MailController::setDesktopMail(bool on) {
    const auto failure = co_await saveSettings(desktopMailBody(on));
    if (!failure && on) co_await checkMail(false);
    co_return failure;
}

QCoro::Task<QString> MailController::removeAccount(QString id) {
    const QString label = accountLabel(id);
    std::optional<QString> outcome;
    try {
        Json answer = co_await ports_.request(QStringLiteral("/mail/disconnect"), accountBody(id));
        const bool unrevoked = json::member(answer, "revoked") == Json(false);
        if (!disposed_) {
            state_ = std::move(answer);
            notify();
            schedule();
        }
        if (id.startsWith(QLatin1String("gmail:")) && unrevoked) {
            outcome = QStringLiteral("Removed ") + label +
                      QStringLiteral(". Google couldn’t be reached to sign Zivo out; you can also remove Zivo at ") +
                      kGoogleConnections + u'.';
        } else {
            outcome = QStringLiteral("Removed ") + label + u'.';
        }
    } catch (...) {
    }
    if (outcome) co_return *outcome;
    const QString failure = QStringLiteral("Could not remove ") + label + u'.';
    problem_ = failure;
    notify();
    co_return failure;
}

QCoro::Task<std::optional<QString>> MailController::setNickname(QString id, QString nickname) {
    std::optional<QString> failure;
    try {
        Json answer = co_await ports_.request(QStringLiteral("/mail/account"), nicknameBody(id, nickname.trimmed()));
        if (disposed_) co_return std::nullopt;
        state_ = std::move(answer);
    } catch (...) {
        failure = currentFailure();
    }
    if (failure || disposed_) co_return failure;
    notify();
    co_return std::nullopt;
}

MailController::Sleeper qtSleeper() {
    return [](std::chrono::milliseconds wait) -> QCoro::Task<void> { co_await QCoro::sleepFor(wait); };
}

}  // namespace zivo::mail
