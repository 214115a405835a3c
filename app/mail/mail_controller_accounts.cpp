/*
 * Connects, renames and removes mail accounts by posting JSON to the backend through
 * ports_.request() and, on success, storing the returned JSON as state_. An OAuth sign-in runs in
 * stages: connectOAuth() marks it as running, signIn() fetches the page's address, has the host
 * open it and then polls load() until the flow leaves "waiting". cancelSignIn() works beside that
 * loop through the shared signInCancelled_ flag. Where a task returns an optional text, a text is
 * the message for the user and an empty result means there is nothing to report.
 */
#include "app/mail/mail_controller.h"

#include "app/base/fire_and_forget.h"
#include "app/mail/answer_text.h"
#include "channels/mail_channel.h"

namespace zivo::mail {

using assistant::HostAnswer;
namespace method = channels::mail::host_method;

namespace {

const QString kNoBrowser = QStringLiteral("Zivo couldn’t open your browser.");
const QString kSignInCancelled = QStringLiteral("Sign-in cancelled.");
// Where a Google account lists the apps that may read it.
const QString kGoogleConnections = QStringLiteral("https://myaccount.google.com/connections");

// The bodies the coroutines send, built outside them: g++ cannot keep a
// braced list of literals in a coroutine frame.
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

// --- accounts

QCoro::Task<std::optional<QString>> MailController::connectGoogle(std::optional<QString> loginHint) {
    co_return co_await connectOAuth(QStringLiteral("gmail"), std::move(loginHint));
}

// True only when the host answers with a value that is exactly true; an error or an unimplemented
// method counts as not opened.
QCoro::Task<bool> MailController::openBrowser(QString url) {
    // The comparison is case-sensitive and also turns away an empty text, so the host is never
    // asked to open anything without this prefix.
    if (!url.startsWith(QLatin1String("https://"))) co_return false;
    const HostAnswer answer = co_await callHost(QString::fromLatin1(method::kOpenUrl), urlArguments(url));
    co_return answer.kind == HostAnswer::Kind::Value&& answer.value == Json(true);
}

QCoro::Task<void> MailController::bringBack() {
    co_await callHost(QString::fromLatin1(method::kActivate), Json());
}

// Wraps signIn() so that signingIn_ is cleared whether it returns or throws; an exception becomes
// the returned text.
QCoro::Task<std::optional<QString>> MailController::connectOAuth(QString provider, std::optional<QString> loginHint) {
    signingIn_ = provider;
    // cancelSignIn() sets this flag even when no sign-in is running, and nothing else here clears
    // it. Without the reset, the next sign-in would end before its first poll.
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
    // Read before the next line moves the answer into state_.
    const QString url = json::memberText(answer, "url");
    state_ = std::move(answer);
    notify();
    if (!co_await openBrowser(url)) co_return kNoBrowser;

    std::optional<Json> decided;
    // Waits at most kSignInPolls rounds of kSignInPoll each, plus the time the loads take. The
    // flags are tested again after the sleep because a cancel can arrive during it.
    for (int round = 0; round < kSignInPolls && !disposed_ && !signInCancelled_; ++round) {
        co_await ports_.sleep(kSignInPoll);
        if (disposed_ || signInCancelled_) break;
        // load() catches its own failed request and keeps the old state_, so one bad poll does not
        // throw out of this loop.
        co_await load();
        Json flow = oauthFlow(provider);
        // Whatever is not "waiting" ends the polling, even a state that is missing; that case
        // falls through to the last return below.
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
        // Runs in the background so the sign-in's result does not wait for a whole mail check.
        // With false, the mails it finds are not announced.
        runInBackground(check(false), QStringLiteral("mail check"));
        co_return std::nullopt;
    }
    if (state == Json("cancelled")) co_return kSignInCancelled;
    co_return textOf(json::member(*decided, "error")).value_or(QStringLiteral("Sign-in didn’t finish."));
}

QCoro::Task<void> MailController::cancelSignIn() {
    // Set before the request, so the polling loop stops even if the backend cannot be reached;
    // that failure is swallowed below.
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
    // After a failure state_ is still the old one, so there is nothing to notify or schedule.
    if (failure || disposed_) co_return failure;
    notify();
    schedule();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> MailController::setDesktopMail(bool on) {
    const auto failure = co_await saveSettings(desktopMailBody(on));
    // Checks only once the setting is saved. A failure of the check itself lands in problem_, not
    // in this task's result.
    if (!failure && on) co_await checkMail(false);
    co_return failure;
}

QCoro::Task<QString> MailController::removeAccount(QString id) {
    // Taken before the answer replaces state_, which may then no longer list the account or its
    // nickname.
    const QString label = accountLabel(id);
    std::optional<QString> outcome;
    try {
        Json answer = co_await ports_.request(QStringLiteral("/mail/disconnect"), accountBody(id));
        // Read before the answer is moved away. Only an explicit false counts; a missing "revoked"
        // gives the plain message.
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
    // No outcome means the request threw. The failure text is then both returned and kept in
    // problem_.
    if (outcome) co_return *outcome;
    const QString failure = QStringLiteral("Could not remove ") + label + u'.';
    problem_ = failure;
    notify();
    co_return failure;
}

QCoro::Task<std::optional<QString>> MailController::setNickname(QString id, QString nickname) {
    std::optional<QString> failure;
    try {
        // Trimming turns a nickname of blanks into an empty one, which accountLabel() in the mail
        // rules treats as none, showing the email instead.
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

}  // namespace zivo::mail
