#include "host/services/mail/zivo_mail.h"

#include "channels/mail_channel.h"
#include "host/services/mail/rules/mail_links.h"
#include "host/services/mail/rules/zivo_mail_script.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <limits>

namespace zivo::host {

Q_LOGGING_CATEGORY(zivoMailLog, "zivo.host.mail")

namespace {

using namespace std::chrono_literals;
using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
namespace key = channels::mail::key;
namespace method = channels::mail::host_method;

constexpr auto kFetchTimeout = 30s;
constexpr auto kMarkReadTimeout = 15s;
constexpr auto kReplyTimeout = 25s;
constexpr int kDetailsPerFetch = 12;

const QString kMissing = QStringLiteral("That email is no longer in your inbox.");
const QString kCouldNotStart = QStringLiteral("Could not start desktop mail.");
const QString kNoAnswer = QStringLiteral("Mail did not answer.");

const EncodableValue* member(const EncodableMap& args, const char* name) {
    return args.find(QString::fromLatin1(name));
}

const QString* textMember(const EncodableMap& args, const char* name) {
    const EncodableValue* value = member(args, name);
    return value != nullptr ? value->asString() : nullptr;
}

// Absent and non-Boolean values are false.
bool flagMember(const EncodableMap& args, const char* name) {
    const EncodableValue* value = member(args, name);
    return value != nullptr && value->asBool().value_or(false);
}

// An id the bridge may act on, or none.
std::optional<QString> validId(const EncodableMap& args) {
    const QString* id = textMember(args, key::kId);
    if (id == nullptr || !mail::validId(*id)) return std::nullopt;
    return *id;
}

// A whole number only: a real number or a value of another kind is none.
std::optional<int> integerMember(const EncodableMap& args, const char* name) {
    const EncodableValue* value = member(args, name);
    if (value == nullptr) return std::nullopt;
    if (const auto* small = std::get_if<std::int32_t>(&value->storage())) return *small;
    if (const auto* large = std::get_if<std::int64_t>(&value->storage())) {
        // The script clamps to 1..100, so any value past int's range clamps the same.
        return static_cast<int>(
            std::clamp<std::int64_t>(*large, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    return std::nullopt;
}

EncodableList textList(const QStringList& texts) {
    EncodableList list;
    list.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString& text : texts) list.emplace_back(text);
    return list;
}

EncodableValue messageMap(const mail::MailMessage& message) {
    return EncodableMap{
        {QStringLiteral("id"), message.id},           {QStringLiteral("read"), message.read},
        {QStringLiteral("date"), message.date},       {QStringLiteral("subject"), message.subject},
        {QStringLiteral("sender"), message.sender},   {QStringLiteral("to"), textList(message.to)},
        {QStringLiteral("account"), message.account}, {QStringLiteral("headers"), message.headers},
        {QStringLiteral("snippet"), message.snippet}, {QStringLiteral("me"), message.me},
    };
}

// "ok" true exactly when the script printed ok; the error its failure's
// sentence, the missing-message sentence, or null.
std::pair<bool, EncodableValue> actionOutcome(const mail::RunResult& result) {
    const bool ok = result.output == QStringLiteral("ok");
    if (result.error) return {ok, *result.error};
    if (result.output == QStringLiteral("missing")) return {ok, kMissing};
    return {ok, EncodableValue()};
}

}  // namespace

QString ZivoMail::standardInterpreter() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("Zivo/mail-interpreter"));
}

ZivoMail::ZivoMail(engine::MessengerEnd& messenger, MailParts parts)
    : parts_(std::move(parts)),
      channel_(std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(channels::mail::kName))) {
    if (!parts_.interpreterPresent) {
        parts_.interpreterPresent = [path = parts_.interpreter] {
            const QFileInfo info(path);
            return !path.isEmpty() && info.isFile() && info.isExecutable();
        };
    }
    std::weak_ptr<bool> alive = alive_;
    channel_->setMethodCallHandler(
        [this, alive](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
            if (alive.expired()) {
                result->success();
                return;
            }
            std::shared_ptr<engine::MethodResult> shared = std::move(result);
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
    static const EncodableMap none;
    const EncodableMap& args = call.arguments.asMap() != nullptr ? *call.arguments.asMap() : none;
    const QString& name = call.method;
    if (name == QLatin1String(method::kStatus)) {
        // The interpreter starts the mail program as it needs: installed is running.
        const bool present = installed();
        answer(EncodableMap{{QString::fromLatin1(key::kRunning), present},
                            {QString::fromLatin1(key::kInstalled), present}});
    } else if (name == QLatin1String(method::kFetch)) {
        fetch(args, std::move(answer));
    } else if (name == QLatin1String(method::kMarkRead)) {
        markRead(args, std::move(answer));
    } else if (name == QLatin1String(method::kReply)) {
        reply(args, std::move(answer));
    } else if (name == QLatin1String(method::kOpen)) {
        open(args, std::move(answer));
    } else if (name == QLatin1String(method::kOpenUrl)) {
        openUrl(args, std::move(answer));
    } else if (name == QLatin1String(method::kOpenMail)) {
        openMail(std::move(answer));
    } else {
        if (parts_.showMainWindow) parts_.showMainWindow();
        answer(true);
    }
}

void ZivoMail::fetch(const EncodableMap& args, Answer answer) {
    QStringList known;
    if (const EncodableValue* list = member(args, key::kKnown); list != nullptr && list->asList() != nullptr) {
        for (const EncodableValue& item : *list->asList()) {
            if (const QString* id = item.asString(); id != nullptr && mail::atMostCharacters(*id, mail::kLongestId)) {
                known.push_back(*id);
            }
        }
    }
    const int limit = integerMember(args, key::kLimit).value_or(channels::mail::kDefaultFetchLimit);
    const bool launch = flagMember(args, key::kLaunch);

    if (!installed()) {
        EncodableMap map{{QString::fromLatin1(key::kRunning), false},
                         {QString::fromLatin1(key::kMessages), EncodableList()}};
        if (launch) map.set(QString::fromLatin1(key::kError), kCouldNotStart);
        answer(std::move(map));
        return;
    }
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    run(mail::script::fetch(known, limit, kDetailsPerFetch), parts_.timeout.value_or(kFetchTimeout),
        [this, started, answer = std::move(answer)](mail::RunResult result) {
            const qint64 elapsed = started->elapsed();
            if (result.output) {
                const QDateTime now = parts_.now ? parts_.now() : QDateTime::currentDateTimeUtc();
                const mail::FetchOutput parsed = mail::script::parse(*result.output, now);
                EncodableList messages;
                messages.reserve(parsed.messages.size());
                for (const auto& message : parsed.messages) messages.push_back(messageMap(message));
                qCInfo(zivoMailLog, "Zivo mail fetch: %ld new in %ld ms", static_cast<long>(messages.size()),
                       static_cast<long>(elapsed));
                answer(EncodableMap{{QString::fromLatin1(key::kRunning), true},
                                    {QString::fromLatin1(key::kMessages), std::move(messages)},
                                    {QStringLiteral("me"), textList(parsed.me)}});
                return;
            }
            const QString error = result.error.value_or(kNoAnswer);
            qCInfo(zivoMailLog, "Zivo mail fetch failed after %ld ms: %s", static_cast<long>(elapsed),
                   qUtf8Printable(error));
            answer(EncodableMap{{QString::fromLatin1(key::kRunning), installed()},
                                {QString::fromLatin1(key::kMessages), EncodableList()},
                                {QString::fromLatin1(key::kError), error}});
        });
}

void ZivoMail::markRead(const EncodableMap& args, Answer answer) {
    const auto id = validId(args);
    if (!id) {
        answer(EncodableMap{{QString::fromLatin1(key::kOk), false}});
        return;
    }
    run(mail::script::markRead(*id), parts_.timeout.value_or(kMarkReadTimeout),
        [answer = std::move(answer)](mail::RunResult result) {
            auto [ok, error] = actionOutcome(result);
            answer(EncodableMap{{QString::fromLatin1(key::kOk), ok}, {QString::fromLatin1(key::kError), error}});
        });
}

void ZivoMail::reply(const EncodableMap& args, Answer answer) {
    const auto id = validId(args);
    const QString* body = textMember(args, key::kBody);
    if (!id || body == nullptr || body->isEmpty() || !mail::atMostCharacters(*body, mail::kLongestReplyBody)) {
        answer(EncodableMap{{QString::fromLatin1(key::kOk), false}});
        return;
    }
    // A reply goes out only on the user's explicit confirmation; anything
    // less opens a draft.
    const bool send = flagMember(args, key::kSend) && flagMember(args, key::kConfirmed);
    run(mail::script::reply(*id, *body, send), parts_.timeout.value_or(kReplyTimeout),
        [send, answer = std::move(answer)](mail::RunResult result) {
            auto [ok, error] = actionOutcome(result);
            // Only the outcome's word or sentence: the script's own output
            // may quote the message.
            const QString logged = result.error                                 ? *result.error
                                   : ok                                         ? QStringLiteral("ok")
                                   : result.output == QStringLiteral("missing") ? QStringLiteral("missing")
                                                                                : QStringLiteral("?");
            qCInfo(zivoMailLog, "Zivo mail reply %s: %s", send ? "sent" : "drafted", qUtf8Printable(logged));
            answer(EncodableMap{{QString::fromLatin1(key::kOk), ok},
                                {QString::fromLatin1(key::kSent), send && ok},
                                {QString::fromLatin1(key::kError), error}});
        });
}

void ZivoMail::open(const EncodableMap& args, Answer answer) {
    const auto id = validId(args);
    if (!id || !parts_.openLink) {
        answer(false);
        return;
    }
    const QString link = mail::messageLink(*id);
    parts_.openLink(link, [answer = std::move(answer)](bool opened) { answer(opened); });
}

void ZivoMail::openUrl(const EncodableMap& args, Answer answer) {
    const QString* url = textMember(args, key::kUrl);
    if (url == nullptr || !mail::openableLink(*url) || !parts_.openLink) {
        answer(false);
        return;
    }
    parts_.openLink(*url, [answer = std::move(answer)](bool opened) { answer(opened); });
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
    if (!running_) startNext();
}

void ZivoMail::startNext() {
    if (queue_.empty()) {
        running_ = false;
        return;
    }
    running_ = true;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    current_.emplace(runJob(std::move(job)));
}

QCoro::Task<void> ZivoMail::runJob(Job job) {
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
        end = mail::RunEnd::timedOut;
    } catch (const platform::ProcessCrashed&) {
        end = mail::RunEnd::crashed;
    } catch (const platform::ProcessFailure&) {
        end = mail::RunEnd::notStarted;
    }
    if (alive.expired()) co_return;
    job.done(mail::classifyRun(end, outcome.exitCode, outcome.output, outcome.errorOutput));
    // The next script starts on a later turn, once this task has finished
    // and its slot may be reused.
    QTimer::singleShot(0, &context_, [this] { startNext(); });
}

}  // namespace zivo::host
