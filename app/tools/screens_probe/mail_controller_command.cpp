// screens-probe mail: the mail controller against a running backend, with
// the host's `zivo/mail` answered from a script, time held still and moved
// only by steps, one operation per step.
#include "app/backend_link/backend_request.h"
#include "app/base/clock.h"
#include "app/mail/mail_controller.h"
#include "app/tools/probe/scripted_host.h"
#include "app/tools/screens_probe/screen_session.h"
#include "app/tools/screens_probe/screens_arguments.h"
#include "channels/mail_channel.h"
#include "engine/binary_messenger.h"
#include "testing/qt/fake_timer_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace zivo::screens_probe {
namespace {

using assistant::MailItem;
using mail::MailController;

// Keeps the order of the items, and an empty list becomes [] rather than null.
Json keysOf(const std::vector<MailItem>& items) {
    Json keys = Json::array();
    for (const MailItem& item : items) keys.push_back(json::fromQString(item.key));
    return keys;
}

// Absent text becomes JSON null. Text that is present but empty still goes through fromQString, so
// it does not take the null path.
Json orNull(const std::optional<QString>& text) {
    return text ? json::fromQString(*text) : Json();
}

// Runs the task on the event loop until it ends (or 60 s pass).
template <typename T>
std::optional<T> runToEnd(QCoro::Task<T> task) {
    // These three locals are how the coroutine below hands its outcome back. It holds them by
    // reference, and the loop polls done.
    std::optional<T> result;
    bool done = false;
    std::exception_ptr failure;
    auto capture = [&](QCoro::Task<T> t) -> QCoro::Task<void> {
        try {
            result.emplace(co_await std::move(t));
        } catch (...) {
            // The exception is kept instead of let out, so done is set on both paths and the loop
            // ends for a failed task as it does for a finished one.
            failure = std::current_exception();
        }
        done = true;
    };
    // A QCoro task starts running as soon as it is called, so capture may already be done here and
    // the loop then never turns.
    auto running = capture(std::move(task));
    // Counts real time, so the limit works although the controller's own clock stands still.
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Thrown again on the caller's stack, so a failure in the controller reaches the step that
    // caused it.
    if (failure) std::rethrow_exception(failure);
    return result;
}

// The asJson overloads give tasks of different result types one type, so call() can store them all
// in one optional Json. A task without a result reports null once it has ended.
QCoro::Task<Json> asJson(QCoro::Task<void> task) {
    co_await std::move(task);
    co_return Json();
}
QCoro::Task<Json> asJson(QCoro::Task<std::optional<QString>> task) {
    co_return orNull(co_await std::move(task));
}
QCoro::Task<Json> asJson(QCoro::Task<QString> task) {
    co_return json::fromQString(co_await std::move(task));
}

// Holds one controller with all it depends on: the clock, the fake timers, both ends of the
// messenger and the backend client. The steps come in through call, setHost, setQuiet and advance.
// What the controller does comes out as printed JSON, through the request observer and the port
// callbacks. The controller sees quiet_ and briefingDay_ through those callbacks, so a change
// counts from its next look.
class MailRun {
public:
    // The callbacks made here capture this, so the object must stay where it was built. Fake timer
    // time is microseconds since start_: setting it to 90000000 puts the clock 90 seconds after
    // start_. Without a host script the channel exists but gets no handler here.
    MailRun(const QUrl& base, LocalDateTime now, std::optional<Json> host)
        : clock_(now),
          start_(clock_.nowInstant()),
          timers_(platform::FakeTimerSource::Clock{
              [this] { return std::chrono::duration_cast<std::chrono::microseconds>(clock_.nowInstant() - start_); },
              [this](std::chrono::microseconds at) { clock_.set(start_ + at); }}),
          hostChannel_(messenger_.hostEnd(), QString::fromLatin1(channels::mail::kName)),
          mailHost_(std::make_shared<mail::MailChannelHost>(messenger_.appEnd())),
          client_(base) {
        if (host) probe::scriptHost(hostChannel_, *host);
        // A request without a body prints null, which tells it apart from one that sends an empty
        // map.
        client_.setRequestObserver([](const QString& method, const QString& path, const std::optional<Json>& body) {
            printJson(Json{{"request",
                            {{"method", method.toStdString()},
                             {"path", json::fromQString(path)},
                             {"body", body ? *body : Json()}}}});
        });
        // The last port is the controller's way to wait. It moves the fake timers by the wait
        // instead of sleeping, so a long wait costs no real time.
        controller_ = std::make_unique<MailController>(MailController::Ports{
            assistant::requestThrough(client_), mailHost_,
            [](std::vector<MailItem> items) {
                printJson(Json{{"deliver", keysOf(items)}});
            },
            [this] { return quiet_; },
            [](QString text) {
                printJson(Json{{"notice", json::fromQString(text)}});
            },
            clock_, timers_, [this] { return briefingDay_; }, [this](QString day) { briefingDay_ = std::move(day); },
            [this](std::chrono::milliseconds wait) -> QCoro::Task<void> {
                timers_.advance(wait);
                co_return;
            }});
    }
    // The order matters. The handler and the observer go first, so nothing answers or prints
    // during the teardown. Then the controller is disposed while its client is still open, and
    // only then is the client closed.
    ~MailRun() {
        hostChannel_.setMethodCallHandler({});
        client_.setRequestObserver({});
        controller_->dispose();
        client_.close();
        // Gives work still queued a few turns while the members exist. The count is fixed, so a
        // steady stream of new events cannot hold up the exit.
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    }

    void setQuiet(bool quiet) { quiet_ = quiet; }
    // Also works after a start with --no-host, as the channel is there either way.
    void setHost(const Json& script) { probe::scriptHost(hostChannel_, script); }

    // Moves time on; checks the timers started run to their end.
    void advance(std::chrono::microseconds by) {
        timers_.advance(by);
        settle();
    }

    // Runs one operation to its end, lets the work it set off settle, and returns what to print.
    // Operations are chosen by exact name, and arguments are taken by position.
    Json call(const QString& operation, const Json& args) {
        MailController& c = *controller_;
        // A missing argument, or args that are not a list, reads as null, so a step may leave out
        // trailing arguments.
        const auto arg = [&args](std::size_t i) { return args.is_array() && args.size() > i ? args[i] : Json(); };
        // Anything but a string becomes empty text, never an error.
        const auto text = [&arg](std::size_t i) { return json::toQString(arg(i).is_string() ? arg(i) : Json("")); };
        std::optional<Json> result;
        if (operation == u"load") {
            result = runToEnd(asJson(c.load()));
        } else if (operation == u"check") {
            // Only an explicit false turns this off. A missing argument is null, which differs
            // from false, so the default is true.
            const auto items = runToEnd(c.checkMail(arg(0) != Json(false)));
            result = items ? keysOf(*items) : Json();
        } else if (operation == u"tick") {
            result = runToEnd(asJson(c.tick()));
        } else if (operation == u"act") {
            result = runToEnd(c.act(arg(0)));
        } else if (operation == u"runNative") {
            const auto done = runToEnd(c.runNative(arg(0)));
            result = done ? Json(*done) : Json();
        } else if (operation == u"send") {
            result = runToEnd(asJson(c.send()));
        } else if (operation == u"openDraftInMail") {
            result = runToEnd(asJson(c.openDraftInMail()));
        } else if (operation == u"cancelDraft") {
            // Not a task, so there is nothing to run on the event loop and the null result is set
            // by hand.
            c.cancelDraft();
            result = Json();
        } else if (operation == u"teach") {
            // The opposite default to check: only a JSON true counts, and a missing argument means
            // false.
            result = runToEnd(asJson(c.teach(text(0), arg(1) == Json(true))));
        } else if (operation == u"saveSettings") {
            result = runToEnd(asJson(c.saveSettings(arg(0))));
        } else if (operation == u"setApple") {
            result = runToEnd(asJson(c.setDesktopMail(arg(0) == Json(true))));
        } else if (operation == u"setNickname") {
            result = runToEnd(asJson(c.setNickname(text(0), text(1))));
        } else if (operation == u"removeAccount") {
            result = runToEnd(asJson(c.removeAccount(text(0))));
        } else if (operation == u"connectImap") {
            result =
                runToEnd(asJson(c.connectImap(text(0), json::truncatedInt(arg(1)).value_or(993), text(2), text(3))));
        } else if (operation == u"connectOAuth") {
            // Unlike text(), this keeps "no hint" apart from an empty one: anything but a string
            // becomes nullopt.
            const Json hint = arg(1);
            result = runToEnd(asJson(c.connectOAuth(
                text(0), hint.is_string() ? std::optional<QString>(json::toQString(hint)) : std::nullopt)));
        } else if (operation == u"accountLabel") {
            result = json::fromQString(c.accountLabel(text(0)));
        } else {
            throw Rejected{QStringLiteral("unknown operation: ") + operation};
        }
        // Settling before the return puts output from follow-up work ahead of this step's result
        // line.
        settle();
        return result ? *result : Json();
    }

    // Reads the controller without changing it. Accounts are cut down to their ids and held mail
    // to its keys, while the draft is given whole.
    Json state() const {
        const MailController& c = *controller_;
        Json accounts = Json::array();
        for (const Json& account : c.accounts()) accounts.push_back(json::member(account, "id"));
        Json held = keysOf(c.held());
        return Json{{"loaded", c.loaded()},
                    {"problem", orNull(c.problem())},
                    {"connected", c.connected()},
                    {"pollMinutes", c.pollEvery().count()},
                    {"pollArmed", c.pollArmed()},
                    {"tickArmed", c.tickArmed()},
                    {"lastKey", orNull(c.lastKey())},
                    {"draft", c.draft() ? *c.draft() : Json()},
                    {"appleError", orNull(c.desktopMailError())},
                    {"accounts", std::move(accounts)},
                    {"held", std::move(held)}};
    }

private:
    // Lets work the timers started (and their host calls) finish; a state
    // printed while a check still runs would not be the one it ends in.
    void settle() {
        // The loop body runs before the first test, so work that is only queued gets a chance to
        // start before the controller is asked whether it is checking.
        QElapsedTimer waited;
        waited.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (waited.elapsed() >= 60000)
                throw Rejected{QStringLiteral("a mail check was still running after a minute")};
        } while (controller_->checking() || messenger_.pendingDeliveries() > 0);
    }

    // The order of these members matters. start_ is read from clock_, so clock_ comes first.
    // Members are destroyed in reverse, so controller_, declared last, goes while everything it
    // refers to still exists.
    FixedClock clock_;
    Instant start_;
    platform::FakeTimerSource timers_;
    engine::BinaryMessenger messenger_;
    engine::MethodChannel hostChannel_;
    std::shared_ptr<mail::MailChannelHost> mailHost_;
    assistant::BackendClient client_;
    bool quiet_ = false;
    // Empty until the controller stores a day through its port. It lives only in memory, so a new
    // run starts without one.
    std::optional<QString> briefingDay_;
    std::unique_ptr<MailController> controller_;
};

// Options and the JSON form of the steps are checked before MailRun is built, so a malformed step
// stops the command before any request. Unknown step kinds and bad advance values come up only
// when their turn comes.
int runMail(const ProbeArgs& args) {
    if (!QCoreApplication::instance()) {
        // Static because QCoreApplication keeps references to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "screens-probe";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    try {
        const auto base = args.option(QStringLiteral("--base"));
        if (!base) throw Rejected{QStringLiteral("--base is required")};
        const QUrl url = loopbackBase(*base);
        QString error;
        const auto now = nowFrom(args, &error);
        if (!now) throw Rejected{error};
        // Three cases: no option gives an empty script, --host gives the caller's script, and
        // --no-host clears the optional so that no script is set.
        std::optional<Json> host = Json::object();
        if (const auto script = args.option(QStringLiteral("--host"))) {
            if (args.flag(QStringLiteral("--no-host")))
                throw Rejected{QStringLiteral("--host and --no-host exclude each other")};
            host = jsonArgument(*script, &error);
            if (!host) throw Rejected{QStringLiteral("--host is not JSON")};
        } else if (args.flag(QStringLiteral("--no-host"))) {
            host.reset();
        }
        bool quiet = false;
        if (const auto q = args.option(QStringLiteral("--quiet"))) {
            if (*q != u"true" && *q != u"false") throw Rejected{QStringLiteral("--quiet must be true or false")};
            quiet = *q == u"true";
        }
        std::vector<Json> steps;
        for (const QString& step : args.positional) {
            const auto value = jsonArgument(step, &error);
            if (!value || !value->is_object()) throw Rejected{QStringLiteral("a step must be a JSON object: ") + step};
            steps.push_back(*value);
        }

        MailRun run(url, *now, host);
        run.setQuiet(quiet);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Json& step = steps[i];
            // Printed before the step runs, so the lines up to the next index belong to this step.
            // Indexes start at 0.
            printJson(Json{{"step", i}});
            // The first matching key decides. A step with both call and quiet only makes the call.
            if (step.contains("call")) {
                const Json result = run.call(json::memberText(step, "call"), json::member(step, "args"));
                printJson(Json{{"result", result}});
            } else if (step.contains("host")) {
                run.setHost(step["host"]);
            } else if (step.contains("quiet")) {
                run.setQuiet(step["quiet"] == Json(true));
            } else if (step.contains("advance")) {
                const auto seconds = json::member(step, "advance");
                if (!seconds.is_number() || seconds.get<double>() < 0)
                    throw Rejected{QStringLiteral("advance needs a number of seconds")};
                // Seconds may have a fraction: 1.5 becomes 1500000 microseconds. Parts below a
                // microsecond are cut off.
                run.advance(std::chrono::microseconds(qint64(seconds.get<double>() * 1e6)));
            } else {
                throw Rejected{QStringLiteral("unknown step: ") + QString::fromStdString(step.dump())};
            }
        }
        // Printed once after the last step, and also when no steps were given.
        printJson(Json{{"state", run.state()}});
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

// Initialising this constant registers the command at program start; nothing reads its value.
// Options that take a value are in the first list, plain flags in the second, so a new option must
// be added here as well as in runMail.
[[maybe_unused]] const bool mailControllerRegistered =
    registerProbeCommand("mail", &runMail, {"--base", "--now", "--host", "--quiet"}, {"--no-host"});

}  // namespace
}  // namespace zivo::screens_probe
