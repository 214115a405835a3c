/*
 * Loads the mail state, checks for new mail and passes it on. checkMail() is the centre: it reads
 * new messages from the desktop mail program through the host, posts them to the backend, stores
 * the returned state and hands new important mail to deliver(), which holds it in held_ during
 * quiet times. tick() releases held mail and, inside a window after the set time, runs the day's
 * briefing as a silent check followed by a summary. Failures of a load or check end as text in
 * problem_, and those of the desktop program in desktopMailError_.
 */
#include "app/mail/mail_controller.h"

#include "app/host_link/voice_channel_host.h"
#include "app/mail/answer_text.h"
#include "app/mail/mail_rules.h"
#include "channels/mail_channel.h"
#include "channels/mail_payloads.h"

namespace zivo::mail {

using assistant::HostAnswer;
using assistant::MailItem;
namespace method = channels::mail::host_method;

namespace {

const QString kLoadFailed = QStringLiteral("Could not load mail. Check the backend.");
const QString kNotRunning = QStringLiteral("Desktop mail isn’t running. Open your mail program, or tap Start Mail.");
const QString kFetchNeedsHost = QStringLiteral("Desktop mail can’t be read: Zivo’s mail service isn’t running.");
constexpr auto kBriefingWindow = std::chrono::hours(3);

// A check's answer that does not have the form of one.
class MalformedAnswer : public std::exception {};

// Built outside the coroutine: g++ cannot keep a braced list of literals in
// a coroutine frame.
Json summaryRequest() {
    return Json{{"op", "summary"}};
}

}  // namespace

// --- load and check

QCoro::Task<void> MailController::readDesktopMailStatus() {
    // Stays false unless the host returns a value whose installed member is true, so an exception,
    // an error and an unimplemented method all read as "not there".
    bool answers = false;
    try {
        const HostAnswer answer = co_await callHost(QString::fromLatin1(method::kStatus), Json());
        if (answer.kind == HostAnswer::Kind::Value) {
            answers = json::memberIsTrue(answer.value, channels::mail::key::kInstalled);
        }
    } catch (...) {
    }
    // Listeners are told only of a change, since this runs with each load.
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
        // state_ and loaded_ stay as they were, so a failed load keeps showing the last good data
        // beside the problem text.
        ok = false;
    }
    if (disposed_) co_return;
    if (!ok) problem_ = kLoadFailed;
    notify();
    // Reached after a failed load as well as a good one.
    schedule();
}

QCoro::Task<void> MailController::check(bool announce) {
    co_await checkMail(announce);
}

// An empty optional means the program could not be read, and checkMail() then leaves "apple" out
// of its request. An empty array means it was read and had nothing to pass on.
QCoro::Task<std::optional<Json>> MailController::readDesktopMail() {
    Json known = Json::array();
    for (const Json& id : stateList("apple_known")) {
        // Ids go to the host as text, so a numeric id 42 is sent as "42".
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
        // The host's own error text wins over this general line.
        if (!desktopMailError_) desktopMailError_ = kNotRunning;
        co_return std::nullopt;
    }
    Json messages = Json::array();
    for (const engine::EncodableValue& message : fetched.messages) messages.push_back(assistant::jsonOf(message));
    co_return messages;
}

// The empty list has several meanings: nothing new, a failed check, or another check already
// running.
QCoro::Task<std::vector<MailItem>> MailController::checkMail(bool announce) {
    if (checking_ || disposed_) co_return std::vector<MailItem>{};
    // Guards against overlapping checks. An early return added after this must clear it again, or
    // later checks would return at once.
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
        // Either list may be missing, but any other non-array is refused here, before state_,
        // lastCheck_ or problem_ is written.
        if ((!problems.is_null() && !problems.is_array()) || (!fresh.is_null() && !fresh.is_array()))
            throw MalformedAnswer();
        if (json::member(answer, "state").is_object()) state_ = answer["state"];
        lastCheck_ = ports_.clock.nowInstant();
        // Only the first problem is shown, and a check without problems clears an older text.
        problem_ = problems.is_array() && !problems.empty() ? textOf(problems.front()) : std::nullopt;
        if (fresh.is_array()) {
            for (const Json& mail : fresh) {
                if (mail.is_object()) items.push_back(MailItem::fromDescribed(mail));
            }
        }
        if (announce && !items.empty()) deliver(items);
        // Runs whether or not the new mails are announced. With one new mail and two held ones
        // outside quiet time, deliverMail() is called twice, first with the new one and then with
        // the held pair. In quiet time the new ones have just joined held_ and all of them stay
        // there.
        deliverHeld();
    } catch (const MalformedAnswer&) {
        // An empty detail leaves just "Could not check mail." once the trailing space is trimmed.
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
    // With notifications off the mails are dropped rather than held, so turning them on later does
    // not bring these up.
    if (!settings.notify) return;
    if (ports_.isQuiet()) {
        held_.insert(held_.end(), items.begin(), items.end());
        return;
    }
    // act() passes lastKey_ on as the mail meant when a request names none. With several mails at
    // once no single one is meant, so the earlier key stays.
    if (items.size() == 1) lastKey_ = items.front().key;
    ports_.deliverMail(std::move(items));
}

void MailController::deliverHeld() {
    if (held_.empty() || ports_.isQuiet()) return;
    // Emptied before the hand-over, so a call that comes in during deliverMail() cannot deliver
    // the same mails twice.
    std::vector<MailItem> items = std::exchange(held_, {});
    ports_.deliverMail(std::move(items));
}

QCoro::Task<void> MailController::tick() {
    if (disposed_) co_return;
    deliverHeld();
    const MailSettings settings = settingsNow();
    if (!settings.briefing || !connected()) co_return;
    const LocalDateTime now = ports_.clock.now();
    // The target is always on the current date, so the window never reaches past midnight.
    const LocalDateTime target = LocalDateTime::fromFields(now.year(), now.month(), now.day(),
                                                           settings.briefingTime.hour, settings.briefingTime.minute);
    // Zero-padded, as in 2024-03-05, so that equal days compare as equal texts with the stored
    // one.
    const QString today = QStringLiteral("%1-%2-%3")
                              .arg(now.year(), 4, 10, QLatin1Char('0'))
                              .arg(now.month(), 2, 10, QLatin1Char('0'))
                              .arg(now.day(), 2, 10, QLatin1Char('0'));
    // For a briefing at 08:00 this lets through 08:00 up to and including 11:00; 07:59 and 11:01
    // both return.
    if (now < target || now.wall() - target.wall() > kBriefingWindow) co_return;
    if (ports_.briefingDay() == today) co_return;
    // The day counts as done before anything can fail.
    ports_.setBriefingDay(today);
    // Comes before the summary so that the summary can take in mail that has just arrived. If
    // another check is running, this returns at once and the summary uses what is there.
    co_await checkMail(false);
    if (disposed_) co_return;
    Json summary;
    try {
        summary = co_await act(summaryRequest());
    } catch (...) {
        // The day is already marked, so a failed summary is not tried again until tomorrow.
        co_return;
    }
    if (disposed_) co_return;
    ports_.notice((QStringLiteral("Good morning! ") + json::memberText(summary, "reply")).trimmed());
}

}  // namespace zivo::mail
