#pragma once

#include "channels/mail_payloads.h"
#include "engine/method_channel.h"
#include "host/services/mail/rules/script_run.h"
#include "platform/launch_agent/process_runner.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace zivo::host {

// What the mail bridge reaches outside the process, so tests can swap each.
struct MailParts {
    // Runs the interpreter; required, and it must outlive the bridge.
    platform::ProcessRunner* runner = nullptr;
    // The program that reads a mail script on standard input and answers
    // for the user's mail program; empty: none.
    QString interpreter;
    // Whether the interpreter is there to run; without it the mail program
    // counts as neither installed nor running.
    std::function<bool()> interpreterPresent;
    // Opens a link with the user's default handler, the host's windows
    // stepped aside for it; reports whether it opened. None: nothing opens.
    std::function<void(const QString& url, std::function<void(bool)> done)> openLink;
    // Opens the user's mail program, the host's windows stepped aside for
    // it; reports whether it runs. None: there is no mail program to open.
    std::function<void(std::function<void(bool)> done)> openMailProgram;
    // Brings the assistant's main window forward.
    std::function<void()> showMainWindow;
    // Every script's time-out instead of its own (tests).
    std::optional<std::chrono::milliseconds> timeout;
    // The current time for the fetched messages' dates; none: the clock's.
    std::function<QDateTime()> now;
};

// `zivo/mail`: the user's desktop mail through scripts handed to an
// interpreter, one at a time, each with its own time-out; links and the mail
// program opened with the desktop's handlers.
class ZivoMail {
public:
    // The interpreter the host defaults name under `interpreterKey`, else
    // the one the user installs in the config folder.
    static inline const QString interpreterKey = QStringLiteral("zivo.mailInterpreter");
    static QString standardInterpreter();

    ZivoMail(engine::MessengerEnd& messenger, MailParts parts);
    ~ZivoMail();

private:
    using Answer = std::function<void(engine::EncodableValue)>;
    using Done = std::function<void(mail::RunResult)>;
    struct Job {
        QString script;
        std::chrono::milliseconds timeout;
        Done done;
    };

    void handle(const engine::MethodCall& call, Answer answer);
    bool installed() const;
    void fetch(const channels::mail::FetchRequest& request, Answer answer);
    void markRead(const channels::mail::MessageId& message, Answer answer);
    void reply(const channels::mail::ReplyRequest& request, Answer answer);
    void open(const channels::mail::MessageId& message, Answer answer);
    void openUrl(const channels::mail::OpenUrl& link, Answer answer);
    void openMail(Answer answer);

    // Queues the script; `done` gets its output or the sentence of its failure.
    void run(QString script, std::chrono::milliseconds timeout, Done done);
    void startNext();
    QCoro::Task<void> runJob(Job job);

    MailParts parts_;
    std::unique_ptr<engine::MethodChannel> channel_;
    std::deque<Job> queue_;
    bool running_ = false;
    std::optional<QCoro::Task<void>> current_;
    // Guards deferred steps and runs that end after the bridge is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QObject context_;
};

}  // namespace zivo::host
