// `mail`: one zivo/mail call on the mail bridge, its scripts handed to a
// fake runner that answers canned outputs, or to the interpreter the host's
// defaults name.
#include "app/tools/probe/probe_command.h"
#include "channels/mail_channel.h"
#include "engine/binary_messenger.h"
#include "host/defaults/host_defaults.h"
#include "host/services/desktop_control/default_app_opener.h"
#include "host/services/mail/zivo_mail.h"
#include "host/tools/hostctl/channel_call.h"
#include "host/tools/hostctl/desktop_option.h"
#include "host/tools/hostctl/fake_desktop.h"
#include "host/tools/hostctl/hostctl_inputs.h"
#include "platform/timers/clock.h"
#include "platform/timers/scheduler.h"
#include "testing/channels/encodable_json.h"

#include <QCoreApplication>
#include <QCoroTimer>

#include <cmath>
#include <memory>

namespace zivo::hostctl {
namespace {

using namespace host::desktop_control;
using json::fromQString;
using json::toQString;
using probe::fail;
using probe::printJson;
using probe::ProbeArgs;

// Answers each script with the next canned run, the last one repeated; a
// hanging run ends at the script's time-out as a killed child would.
class FakeScriptRunner final : public platform::ProcessRunner {
public:
    // Expects a list that validRuns has accepted: run() subtracts 1 from its size, which would
    // wrap around for an empty list.
    explicit FakeScriptRunner(Json runs) : runs_(std::move(runs)) {}

    QCoro::Task<platform::ProcessOutcome> run(platform::ProcessRequest request) override {
        // Printed before the answer is chosen, so the script of a hanging run shows as well.
        printJson({{"run", {{"script", fromQString(QString::fromUtf8(request.input))}}}});
        // Holds the index at the last entry: with two runs, successive calls use entries 0, 1, 1,
        // 1.
        const Json run = runs_[std::min(next_, runs_.size() - 1)];
        ++next_;
        if (json::memberIsTrue(run, "hang")) {
            // The sleep is a Qt timer, so it ends only while the event loop runs. The entry's
            // stdout, stderr and exit are ignored for a hanging run.
            co_await QCoro::sleepFor(request.timeout);
            throw platform::ProcessTimedOut("the script did not finish");
        }
        // A run without an exit value counts as exit 0.
        co_return platform::ProcessOutcome{json::truncatedInt(json::member(run, "exit")).value_or(0),
                                           json::memberText(run, "stdout"), json::memberText(run, "stderr")};
    }

private:
    Json runs_;
    std::size_t next_ = 0;
};

// Whether the runs are of the form [{"stdout", "stderr", "exit", "hang"}...].
bool validRuns(const Json& runs) {
    // Refuses an empty list because the fake runner needs a last entry to repeat.
    if (!runs.is_array() || runs.empty()) return false;
    for (const Json& run : runs) {
        if (!run.is_object()) return false;
        for (const char* text : {"stdout", "stderr"}) {
            // Null passes, so an entry names only the outputs it cares about; a number or list in
            // their place is refused.
            if (!(json::member(run, text).is_string() || json::member(run, text).is_null())) return false;
        }
        if (!(json::member(run, "exit").is_number_integer() || json::member(run, "exit").is_null())) return false;
    }
    return true;
}

// Reads the options, fills one MailParts and sends a single call from the app's end of an
// in-process messenger to the bridge on the host's end. The order of the locals matters: they are
// destroyed in reverse, so the bridge goes first, while the runner, the opener and the desktop it
// points to are still alive.
int mail(const ProbeArgs& args) {
    if (args.positional.isEmpty() || args.positional.size() > 2) {
        return fail(QStringLiteral("mail takes METHOD [ARGS-JSON]"));
    }
    engine::EncodableValue callArgs;
    if (args.positional.size() == 2) {
        const auto parsed = jsonOf(args.positional[1]);
        if (!parsed) return fail(QStringLiteral("mail's arguments are not JSON"));
        callArgs = zivo::testing::fromJson(*parsed);
    }
    const auto wait = waitSeconds(args);
    if (!wait) return fail(QStringLiteral("--wait takes a number of seconds"));
    // Every script's time-out instead of its own, in seconds.
    std::optional<std::chrono::milliseconds> timeout;
    if (const auto timeoutText = args.option(QStringLiteral("--script-timeout"))) {
        const auto seconds = numberOf(*timeoutText);
        // Zero, negative and anything above an hour are refused. Fractions are allowed: 0.25
        // becomes 250 ms.
        if (!seconds || *seconds <= 0 || *seconds > 3600) return fail(QStringLiteral("--script-timeout takes seconds"));
        timeout = std::chrono::milliseconds(static_cast<qint64>(*seconds * 1000));
    }
    // The current time for the messages' dates instead of the clock's.
    std::optional<QDateTime> now;
    if (const auto nowText = args.option(QStringLiteral("--now"))) {
        const auto seconds = numberOf(*nowText);
        // The bound keeps the conversion to milliseconds well inside 64 bits: 1e11 seconds is 1e14
        // ms, and the limit is about 9.2e18. Casting a double beyond that range would be
        // undefined.
        if (!seconds || std::abs(*seconds) > 1e11) return fail(QStringLiteral("--now takes epoch seconds"));
        now = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(*seconds * 1000), Qt::UTC);
    }

    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // are locals declared before it.
    int argc = 1;
    char name[] = "zivo-hostctl";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    host::MailParts parts;
    std::unique_ptr<platform::ProcessRunner> runner;
    const QString runnerText = args.option(QStringLiteral("--runner")).value_or(QString());
    if (runnerText.startsWith(QLatin1String("fake:"))) {
        // Skips the five characters of "fake:"; the rest is the JSON list of runs.
        const auto runs = jsonOf(runnerText.mid(5));
        if (!runs || !validRuns(*runs)) {
            return fail(QStringLiteral("--runner fake: takes [{\"stdout\", \"stderr\", \"exit\", \"hang\"}...]"));
        }
        runner = std::make_unique<FakeScriptRunner>(*runs);
        parts.interpreter = QStringLiteral("fake");
        // Answers yes on whatever computer this runs, since the fake runner starts no interpreter.
        parts.interpreterPresent = [] { return true; };
    } else if (runnerText.isEmpty()) {
        runner = std::make_unique<platform::QtProcessRunner>();
        const host::HostDefaults defaults(host::HostDefaults::standardPath());
        const QJsonValue named = defaults.value(host::ZivoMail::interpreterKey);
        // A stored value that is missing or not a string falls back to the standard interpreter.
        parts.interpreter = named.isString() ? named.toString() : host::ZivoMail::standardInterpreter();
    } else {
        return fail(QStringLiteral("--runner takes fake:RUNS-JSON"));
    }
    // A plain pointer: ownership stays with the local runner, which therefore has to outlive the
    // bridge.
    parts.runner = runner.get();
    parts.timeout = timeout;
    // Copies the moment into the function, so each call gives the same time however long the run
    // takes.
    if (now) parts.now = [at = *now] { return at; };

    platform::SystemClock clock;
    platform::QtTimerSource timers;
    platform::Scheduler scheduler(timers);
    const DesktopOption desktop = desktopOption(args, clock, scheduler);
    // No session means the --desktop option was refused, and the text says why. This must come
    // before the opener, which dereferences the session.
    if (!desktop.session) return fail(desktop.refused);
    FakeDesktopSession* fake = desktop.fake;
    DefaultAppOpener opener(*desktop.session, {});
    // A fake desktop's requests print as they are made, among the bridge's
    // other lines.
    const auto printRequests = [fake] {
        // Null when the desktop is not a fake one; there is nothing recorded to print then.
        if (fake == nullptr) return;
        for (const auto& request : fake->requests) printJson(fakeDesktopLine(*fake, request));
        // Emptied after printing so that the next call does not print the same requests again.
        fake->requests.clear();
    };
    parts.openLink = [&opener, printRequests](const QString& url, std::function<void(bool)> done) {
        opener.openLink(url, [printRequests, done = std::move(done)](bool opened) {
            // Printed before done runs, so the request's line comes ahead of whatever the bridge
            // does with the result.
            printRequests();
            done(opened);
        });
    };
    parts.openMailProgram = [&opener, printRequests](std::function<void(bool)> done) {
        opener.openMailProgram([printRequests, done = std::move(done)](bool running) {
            printRequests();
            done(running);
        });
    };
    // Prints a line in place of raising a window, as this tool has none.
    parts.showMainWindow = [] { printJson({{"showMainWindow", true}}); };

    engine::BinaryMessenger messenger;
    engine::MethodChannel app(messenger.appEnd(), QString::fromLatin1(channels::mail::kName));
    // Has to exist before the call below is sent, since it is what answers on the host's end.
    // Moving parts leaves the runner where it is, as parts holds only its address.
    const host::ZivoMail bridge(messenger.hostEnd(), std::move(parts));

    // Waits for the answer for at most the --wait time. A method the bridge does not know prints
    // as the text notImplemented instead of a value.
    printAnswer(callAndWait(app, args.positional[0], callArgs, *wait, [](const engine::MethodResponse& response) {
        return response.kind() == engine::MethodResponse::Kind::NotImplemented
                   ? Json("notImplemented")
                   : zivo::testing::toJson(response.value());
    }));
    return 0;
}

// Registers the command during static initialisation; the list names the options mail reads with a
// value.
const bool mailCommandRegistered = [] {
    probe::registerProbeCommand("mail", &mail, {"--runner", "--desktop", "--wait", "--script-timeout", "--now"});
    return true;
}();

}  // namespace
}  // namespace zivo::hostctl
