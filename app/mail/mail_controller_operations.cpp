/*
 * Carries out requests on single mails and on the reply draft. act() posts a request and remembers
 * the key and draft of the answer in lastKey_ and draft_, which later calls build on. An answer
 * can leave a step to the desktop, such as opening a link or sending through the mail program, and
 * runNative() performs it through the host. send() chains the two, while openDraftInMail() hands
 * the draft to the mail program for the user to finish. teach() and saveSettings() instead replace
 * state_ with the backend's answer.
 */
#include "app/mail/mail_controller.h"

#include "app/host_link/voice_channel_host.h"
#include "app/mail/answer_text.h"
#include "app/mail/mail_rules.h"
#include "channels/mail_channel.h"
#include "channels/mail_payloads.h"

namespace zivo::mail {

using assistant::HostAnswer;
namespace method = channels::mail::host_method;

namespace {

const QString kNativeNeedsHost = QStringLiteral("Zivo’s mail service isn’t running.");

// The bodies the coroutines send, built outside them: g++ cannot keep a
// braced list of literals in a coroutine frame.
Json sendRequest(const Json& draftId) {
    // actBody() copies fields by a fixed list of names that includes "draft" and "confirmed". A
    // field added here must be added there too, or it never reaches the backend.
    return Json{{"op", "send"}, {"draft", draftId}, {"confirmed", true}};
}

Json verdictBody(const QString& key, bool important) {
    return Json{{"key", json::fromQString(key)}, {"verdict", important ? "important" : "not_important"}};
}

}  // namespace

// --- operations

QCoro::Task<Json> MailController::act(Json request) {
    // Exceptions pass through to the caller, which must catch them as send() and tick() do.
    Json answer = co_await ports_.request(QStringLiteral("/mail/act"), actBody(request, lastKey_));
    if (disposed_) co_return answer;
    // An answer without a key or a draft leaves the earlier one in place, so a follow-up request
    // still refers to the same mail.
    if (const auto key = textOf(json::member(answer, "key"))) lastKey_ = key;
    if (json::member(answer, "draft").is_object()) draft_ = answer["draft"];
    notify();
    co_return answer;
}

// True when the host did the step or the answer asks for none; false when the op is unknown, the
// host fails or it reports that the action was not done.
QCoro::Task<bool> MailController::runNative(Json answer) {
    const Json& url = json::member(answer, "open_url");
    QString method;
    Json arguments = Json::object();
    // A link takes precedence over a "native" part. An empty one counts as absent.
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
            // Null instead of the empty object, which MailChannelHost::call() encodes as an empty
            // value, so the method gets no arguments.
            arguments = Json();
        } else if (op == Json("send_reply")) {
            method = QString::fromLatin1(method::kReply);
            arguments[channels::mail::key::kId] = json::member(native, "id");
            arguments[channels::mail::key::kBody] = json::member(native, "body");
            // openDraftInMail() calls the same host method with false here and without the
            // confirmation, so this flag separates sending from merely opening.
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
    // These two methods answer with a structure carrying their own error, the others with a plain
    // true. Storing result.error also clears an older error when there is none now.
    if (method == QLatin1String(method::kMarkRead) || method == QLatin1String(method::kReply)) {
        const auto result = channels::mail::ActionAnswer::fromValue(assistant::encodableOf(reply.value))
                                .value_or(channels::mail::ActionAnswer{});
        desktopMailError_ = result.error;
        // For a reply only the sent flag counts as done, not ok.
        co_return method == QLatin1String(method::kReply) ? result.sent : result.ok;
    }
    co_return reply.value == Json(true);
}

QCoro::Task<QString> MailController::send() {
    if (!draft_) co_return QStringLiteral("There is no reply waiting to be sent.");
    // A copy, because draft_ is cleared, and may be replaced by act(), before the recipient's name
    // is needed for the message below.
    const Json draft = *draft_;
    QString outcome;
    bool failed = false;
    try {
        const Json answer = co_await act(sendRequest(json::member(draft, "id")));
        // Cleared once the backend has answered and before the native step, so a second send()
        // during that wait finds no draft and cannot send it again.
        draft_.reset();
        const bool done = co_await runNative(answer);
        notify();
        // With a native part the mail program does the sending, so its result decides the text.
        // Otherwise the backend's own reply is shown, or "Done." when it has none.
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
        // The exception may have come from act(), before the reset above. A failed send therefore
        // drops the draft as well.
        draft_.reset();
        notify();
    }
    co_return outcome;
}

QCoro::Task<QString> MailController::openDraftInMail() {
    if (!draft_) co_return QStringLiteral("There is no reply to open.");
    // A copy again: messageId refers into it, and draft_ can change while the host is working.
    const Json draft = *draft_;
    const Json& messageId = json::member(draft, "message_id");
    if (messageId.is_string()) {
        Json arguments = Json::object();
        arguments[channels::mail::key::kId] = messageId;
        arguments[channels::mail::key::kBody] = json::member(draft, "body");
        // Opens the reply for editing without sending it.
        arguments[channels::mail::key::kSend] = false;
        const HostAnswer reply = co_await callHost(QString::fromLatin1(method::kReply), std::move(arguments));
        // Returns before the reset below, so the draft stays and can be opened again or sent.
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
        // Shaped like a backend answer so that runNative() takes its link branch.
        link["open_url"] = json::fromQString(mailtoLink(text("to"), text("subject"), text("body")));
        co_await runNative(std::move(link));
    }
    draft_.reset();
    notify();
    co_return QStringLiteral("Your reply is open in your mail program. Press Send there when it’s right.");
}

void MailController::cancelDraft() {
    // Purely local: the backend is not told that the draft was dropped.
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
    // Needed again because an exception skips the test inside the try block.
    if (disposed_) co_return;
    if (!ok) problem_ = QStringLiteral("Could not save that.");
    notify();
}

// Unlike teach(), this returns its failure to the caller and leaves problem_ alone;
// setDesktopMail() uses that result to decide whether to check mail.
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
    // Comes after state_ is replaced, so scheduling sees the saved settings.
    schedule();
    co_return std::nullopt;
}

}  // namespace zivo::mail
