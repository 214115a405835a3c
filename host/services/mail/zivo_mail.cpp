/*
 * Answers the mail channel's calls by running AppleScript text in an interpreter process and
 * shaping what it prints into reply maps. `handle` picks the method; fetching, marking read and
 * replying queue a script through `run`, while links and the mail program open at once, outside
 * the queue. One script runs at a time: `startNext` takes the front job, and `runJob` awaits the
 * process, hands the result to the job's callback and schedules the next. `alive_` tells late
 * calls and resumed runs that the object is gone.
 */
#include "host/services/mail/zivo_mail.h"

#include "channels/mail_channel.h"
#include "channels/mail_payloads.h"
#include "host/services/mail/rules/mail_links.h"
#include "host/services/mail/rules/zivo_mail_script.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace zivo::host {

Q_LOGGING_CATEGORY(zivoMailLog, "zivo.host.mail")

namespace {

using namespace std::chrono_literals;
using engine::EncodableValue;
namespace method = channels::mail::host_method;

// These three apply only when the parts set no time-out; one that is set replaces them all.
constexpr auto kFetchTimeout = 30s;
constexpr auto kMarkReadTimeout = 15s;
constexpr auto kReplyTimeout = 25s;
// A window that holds 20 unknown messages therefore yields 12 of them in one fetch.
constexpr int kDetailsPerFetch = 12;

const QString kMissing = QStringLiteral("That email is no longer in your inbox.");
const QString kCouldNotStart = QStringLiteral("Could not start desktop mail.");
const QString kNoAnswer = QStringLiteral("Mail did not answer.");

// Arguments that are not a map read as an empty map would.
template <typename Arguments>
Arguments argumentsOf(const engine::MethodCall& call) {
    // The default arguments hold an empty id, which the id check then refuses, so a malformed call
    // needs no handling of its own.
    return Arguments::fromValue(call.arguments).value_or(Arguments{});
}

// "ok" true exactly when the script printed ok; the error its failure's
// sentence, the missing-message sentence, or none.
std::pair<bool, std::optional<QString>> actionOutcome(const mail::RunResult& result) {
    // The output is optional, and an absent one equals no text, so a failed run gives false here.
    // Output other than the two known words gives false with no error.
    const bool ok = result.output == QStringLiteral("ok");
    if (result.error) return {ok, *result.error};
    if (result.output == QStringLiteral("missing")) return {ok, kMissing};
    return {ok, std::nullopt};
}

}  // namespace

// Only names the place in the user's configuration folder. Whether a program is there is asked
// separately, through `interpreterPresent`.
QString ZivoMail::standardInterpreter() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("Zivo/mail-interpreter"));
}

ZivoMail::ZivoMail(engine::MessengerEnd& messenger, MailParts parts)
    : parts_(std::move(parts)),
      channel_(std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(channels::mail::kName))) {
    if (!parts_.interpreterPresent) {
        // The path is copied into the check, which looks at the disk on every call, so an
        // interpreter added or removed later is noticed without a restart.
        parts_.interpreterPresent = [path = parts_.interpreter] {
            const QFileInfo info(path);
            return !path.isEmpty() && info.isFile() && info.isExecutable();
        };
    }
    std::weak_ptr<bool> alive = alive_;
    channel_->setMethodCallHandler(
        [this, alive](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
            // Comes before any use of `this`, which may no longer exist when the pointer has
            // expired. The caller still gets an empty answer and is not left waiting.
            if (alive.expired()) {
                result->success();
                return;
            }
            // Shared ownership lets the answer callback be copied and keeps the result alive until
            // a script finishes, long after this handler has returned.
            std::shared_ptr<engine::MethodResult> shared = std::move(result);
            // Keep this list in step with `handle`, whose last branch takes whatever is left as
            // the activate call: a name added only here would bring up the main window and answer
            // true.
            if (call.method == QLatin1String(method::kStatus) || call.method == QLatin1String(method::kFetch) ||
                call.method == QLatin1String(method::kMarkRead) || call.method == QLatin1String(method::kOpen) ||
                call.method == QLatin1String(method::kOpenUrl) || call.method == QLatin1String(method::kActivate) ||
                call.method == QLatin1String(method::kOpenMail) || call.method == QLatin1String(method::kReply)) {
                handle(call, [shared](EncodableValue value) { shared->success(std::move(value)); });
            } else {
                shared->notImplemented();
            }
        });
}

ZivoMail::~ZivoMail() {
    *alive_ = false;
    alive_.reset();
}

bool ZivoMail::installed() const {
    return parts_.interpreterPresent();
}

void ZivoMail::handle(const engine::MethodCall& call, Answer answer) {
    const QString& name = call.method;
    if (name == QLatin1String(method::kStatus)) {
        // The interpreter starts the mail program as it needs: installed is running.
        const bool present = installed();
        answer(channels::mail::Status{present, present}.toMap());
    } else if (name == QLatin1String(method::kFetch)) {
        fetch(argumentsOf<channels::mail::FetchRequest>(call), std::move(answer));
    } else if (name == QLatin1String(method::kMarkRead)) {
        markRead(argumentsOf<channels::mail::MessageId>(call), std::move(answer));
    } else if (name == QLatin1String(method::kReply)) {
        reply(argumentsOf<channels::mail::ReplyRequest>(call), std::move(answer));
    } else if (name == QLatin1String(method::kOpen)) {
        open(argumentsOf<channels::mail::MessageId>(call), std::move(answer));
    } else if (name == QLatin1String(method::kOpenUrl)) {
        openUrl(argumentsOf<channels::mail::OpenUrl>(call), std::move(answer));
    } else if (name == QLatin1String(method::kOpenMail)) {
        openMail(std::move(answer));
    } else {
        if (parts_.showMainWindow) parts_.showMainWindow();
        answer(true);
    }
}

void ZivoMail::fetch(const channels::mail::FetchRequest& request, Answer answer) {
    QStringList known;
    for (const QString& id : request.known) {
        // An id left out here makes its message unknown to the script, which may then list it
        // again with details.
        if (mail::atMostCharacters(id, mail::kLongestId)) known.push_back(id);
    }

    if (!installed()) {
        channels::mail::FetchAnswer notRunning;
        // A fetch that did not ask for a launch gets `running` false and no error, so routine
        // polling without an interpreter stays quiet.
        if (request.launch) notRunning.error = kCouldNotStart;
        answer(notRunning.toMap());
        return;
    }
    // Started before the job is queued, so the logged time includes any wait behind other scripts.
    // It is shared because the callback outlives this function.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // The callback may use `this` because `runJob` calls it only after its own check that the
    // object still exists.
    run(mail::script::fetch(known, request.limit, kDetailsPerFetch), parts_.timeout.value_or(kFetchTimeout),
        [this, started, answer = std::move(answer)](mail::RunResult result) {
            const qint64 elapsed = started->elapsed();
            if (result.output) {
                // Taken after the run, as the point from which the printed ages are counted back.
                const QDateTime now = parts_.now ? parts_.now() : QDateTime::currentDateTimeUtc();
                const mail::FetchOutput parsed = mail::script::parse(*result.output, now);
                channels::mail::FetchAnswer fetched{true, std::nullopt, {}, parsed.me};
                fetched.messages.reserve(parsed.messages.size());
                for (const auto& message : parsed.messages) fetched.messages.emplace_back(message.toMap());
                qCInfo(zivoMailLog, "Zivo mail fetch: %ld new in %ld ms", static_cast<long>(fetched.messages.size()),
                       static_cast<long>(elapsed));
                answer(fetched.toMap());
                return;
            }
            // A result may carry neither output nor error, and the general sentence then fills in.
            const QString error = result.error.value_or(kNoAnswer);
            qCInfo(zivoMailLog, "Zivo mail fetch failed after %ld ms: %s", static_cast<long>(elapsed),
                   qUtf8Printable(error));
            // Presence is asked again because it may have changed during the run. After a time-out
            // with the interpreter still in place, the answer has `running` true beside the error.
            answer(channels::mail::FetchAnswer{installed(), error, {}, std::nullopt}.toMap());
        });
}

void ZivoMail::markRead(const channels::mail::MessageId& message, Answer answer) {
    if (!mail::validId(message.id)) {
        answer(channels::mail::refusedActionMap());
        return;
    }
    run(mail::script::markRead(message.id), parts_.timeout.value_or(kMarkReadTimeout),
        [answer = std::move(answer)](mail::RunResult result) {
            auto [ok, error] = actionOutcome(result);
            answer(channels::mail::MarkReadAnswer{ok, error}.toMap());
        });
}

void ZivoMail::reply(const channels::mail::ReplyRequest& request, Answer answer) {
    // The body's length is checked before a script is built, and an empty body is refused even for
    // a draft.
    if (!mail::validId(request.id) || request.body.isEmpty() ||
        !mail::atMostCharacters(request.body, mail::kLongestReplyBody)) {
        answer(channels::mail::refusedActionMap());
        return;
    }
    // A reply goes out only on the user's explicit confirmation; anything
    // less opens a draft.
    const bool send = request.send && request.confirmed;
    run(mail::script::reply(request.id, request.body, send), parts_.timeout.value_or(kReplyTimeout),
        [send, answer = std::move(answer)](mail::RunResult result) {
            auto [ok, error] = actionOutcome(result);
            // Only the outcome's word or sentence: the script's own output
            // may quote the message.
            const QString logged = result.error                                 ? *result.error
                                   : ok                                         ? QStringLiteral("ok")
                                   : result.output == QStringLiteral("missing") ? QStringLiteral("missing")
                                                                                : QStringLiteral("?");
            // The first word is the mode asked for and the second the outcome, so a confirmed
            // reply to a message that has gone logs `sent: missing`.
            qCInfo(zivoMailLog, "Zivo mail reply %s: %s", send ? "sent" : "drafted", qUtf8Printable(logged));
            // `sent` needs both the mode and success: a draft that opened gives `ok` true and
            // `sent` false.
            answer(channels::mail::ActionAnswer{ok, send && ok, error}.toMap());
        });
}

void ZivoMail::open(const channels::mail::MessageId& message, Answer answer) {
    if (!mail::validId(message.id) || !parts_.openLink) {
        answer(false);
        return;
    }
    // The link is handed over directly, so opening a message does not wait for a script that is
    // still running.
    const QString link = mail::messageLink(message.id);
    parts_.openLink(link, [answer = std::move(answer)](bool opened) { answer(opened); });
}

void ZivoMail::openUrl(const channels::mail::OpenUrl& link, Answer answer) {
    // Filters by the link itself: a mailto address passes, while file and plain http links are
    // refused.
    if (!mail::openableLink(link.url) || !parts_.openLink) {
        answer(false);
        return;
    }
    parts_.openLink(link.url, [answer = std::move(answer)](bool opened) { answer(opened); });
}

void ZivoMail::openMail(Answer answer) {
    if (!parts_.openMailProgram) {
        answer(false);
        return;
    }
    parts_.openMailProgram([answer = std::move(answer)](bool running) { answer(running); });
}

void ZivoMail::run(QString script, std::chrono::milliseconds timeout, Done done) {
    queue_.push_back(Job{std::move(script), timeout, std::move(done)});
    // `running_` stays true while a job's callback runs and until the next start, so a callback
    // that queues another script only adds to the queue and cannot start a second one beside it.
    if (!running_) startNext();
}

void ZivoMail::startNext() {
    if (queue_.empty()) {
        running_ = false;
        return;
    }
    running_ = true;
    // The job is moved out before its slot is popped, since popping destroys what the queue still
    // holds.
    Job job = std::move(queue_.front());
    queue_.pop_front();
    // Replaces the previous task, so that one must have finished by now; this is why `runJob`
    // never calls `startNext` directly.
    current_.emplace(runJob(std::move(job)));
}

// Takes the job by value so that the coroutine owns it while suspended; a reference would dangle
// once `startNext` returns.
QCoro::Task<void> ZivoMail::runJob(Job job) {
    // Copied before the first suspension, because afterwards even reading `alive_` could touch a
    // destroyed object.
    std::weak_ptr<bool> alive = alive_;
    mail::RunEnd end = mail::RunEnd::exited;
    platform::ProcessOutcome outcome;
    // The interpreter reads the script on standard input.
    platform::ProcessRequest request;
    request.program = parts_.interpreter;
    request.arguments.push_back(QString(u'-'));
    request.input = job.script.toUtf8();
    request.timeout = job.timeout;
    try {
        outcome = co_await parts_.runner->run(std::move(request));
    } catch (const platform::ProcessTimedOut&) {
        // The run's end is kept as a value, so a failure goes through `classifyRun` like a normal
        // exit and the job still gets its answer. What is neither a time-out nor a crash counts as
        // not started.
        end = mail::RunEnd::timedOut;
    } catch (const platform::ProcessCrashed&) {
        end = mail::RunEnd::crashed;
    } catch (const platform::ProcessFailure&) {
        end = mail::RunEnd::notStarted;
    }
    // Must stay ahead of the callback and the timer, which both reach into the object.
    if (alive.expired()) co_return;
    job.done(mail::classifyRun(end, outcome.exitCode, outcome.output, outcome.errorOutput));
    // The next script starts on a later turn, once this task has finished
    // and its slot may be reused.
    QTimer::singleShot(0, &context_, [this] { startNext(); });
}

}  // namespace zivo::host
