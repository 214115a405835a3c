// `screens-probe memory`: the Memory controller against a running backend,
// with the host's `zivo/voice` answered from a script, driven by steps.

#include "app/backend_link/backend_client.h"
#include "app/backend_link/backend_failure.h"
#include "app/base/background_task.h"
#include "app/host_link/voice_channel_host.h"
#include "app/memory/memory_controller.h"
#include "app/memory/memory_wording.h"
#include "app/tools/probe/scripted_host.h"
#include "app/tools/screens_probe/screen_session.h"
#include "app/tools/screens_probe/screens_arguments.h"
#include "channels/voice_channel.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <QCoreApplication>
#include <QUrl>

namespace zivo::screens_probe {
namespace {

using namespace zivo::memory;

// Turns one positional argument into a step, or throws Rejected with the offending text. runMemory
// calls it for each argument before it builds the controller, so a misspelt last step stops the
// run before the first one has reached the backend.
Json jsonStep(const QString& text) {
    QString why;
    auto step = jsonArgument(text, &why);
    if (!step || !step->is_object()) throw Rejected{QStringLiteral("a step must be a JSON map: ") + text};
    return *step;
}

// The operation's arguments: a list, or one map standing for itself.
Json argAt(const Json& step, std::size_t index) {
    // With "args": ["tea", 5], index 0 gives "tea", index 1 gives 5 and index 2 gives null. With
    // "args": {"text": "hi"}, index 0 gives the whole map and any other index null. A bare string
    // or number counts as the first argument too.
    const Json& args = json::member(step, "args");
    if (args.is_array()) return index < args.size() ? args[index] : Json();
    return index == 0 ? args : Json();
}

// Reads a time given in either of two forms: a number is seconds or the like since the epoch,
// placed in `zone` by localOfEpoch, and a string is parsed as a local time. A string that does not
// parse is refused, while a value of another type just leaves the time unset.
std::optional<LocalDateTime> localAt(const Json& map, const char* name, const LocalZone& zone) {
    const Json& value = json::member(map, name);
    if (value.is_number()) return localOfEpoch(value.get<double>(), zone);
    if (value.is_string()) {
        const auto parsed = LocalDateTime::parse(json::toQString(value));
        if (!parsed)
            throw Rejected{QStringLiteral("capture: ") + QString::fromLatin1(name) + QStringLiteral(" is no time")};
        return parsed;
    }
    return std::nullopt;
}

// Builds the segment that a capture step hands to the controller. The app, confidence and onDevice
// fields are set only when the JSON value has the right type, so "confidence": "0.9" as a string
// leaves the field as HeardSegment initialises it; only a non-map or an unreadable time string is
// refused.
assistant::HeardSegment heardOf(const Json& args, const LocalZone& zone) {
    if (!args.is_object()) throw Rejected{QStringLiteral("capture takes a map of text, app, confidence, ...")};
    assistant::HeardSegment heard;
    heard.text = json::memberText(args, "text");
    if (const Json& app = json::member(args, "app"); app.is_string()) heard.app = json::toQString(app);
    if (const Json& c = json::member(args, "confidence"); c.is_number()) heard.confidence = c.get<double>();
    if (const Json& d = json::member(args, "onDevice"); d.is_boolean()) heard.onDevice = d.get<bool>();
    heard.recentSpeech = json::memberText(args, "recent");
    heard.start = localAt(args, "start", zone);
    heard.end = localAt(args, "end", zone);
    return heard;
}

// Works in two phases: every argument is read and checked, then the steps run strictly in order
// against one controller, so each step sees the state the earlier ones left. A Rejected thrown in
// the middle of the steps keeps the lines already printed but skips the final state line.
int runMemory(const ProbeArgs& args) {
    try {
        const auto baseText = args.option(QStringLiteral("--base"));
        if (!baseText)
            throw Rejected{
                QStringLiteral("usage: screens-probe memory --base URL [--now LOCAL] "
                               "[--host HOST-JSON] STEP-JSON...")};
        const QUrl base = loopbackBase(*baseText);
        QString error;
        const auto now = nowFrom(args, &error);
        if (!now) throw Rejected{error};
        Json script = Json::object();
        if (const auto host = args.option(QStringLiteral("--host"))) {
            const auto parsed = jsonArgument(*host, &error);
            if (!parsed || !parsed->is_object()) throw Rejected{QStringLiteral("--host must be a JSON map")};
            script = *parsed;
        }
        std::vector<Json> steps;
        for (const QString& text : args.positional) steps.push_back(jsonStep(text));

        zivo::testing::ensureQtApp();
        const LocalZone& zone = LocalZone::system();
        // Clock and timers share one time. The timer source reads it as the distance from `origin`
        // and writes it back by setting the clock to `origin` plus that distance, so advancing the
        // timers also moves the time the controller reads. Both lambdas hold references, which is
        // why the clock and origin are declared first.
        FixedClock clock(*now, zone);
        const Instant origin = clock.nowInstant();
        platform::FakeTimerSource timers{
            {[&] { return clock.nowInstant() - origin; }, [&](Microseconds t) { clock.set(origin + t); }}};
        engine::BinaryMessenger messenger;
        // The script answers on the messenger's host end while VoiceChannelHost calls from the app
        // end, so indicator calls travel through the real channel code.
        engine::MethodChannel hostChannel(messenger.hostEnd(), QString::fromLatin1(channels::voice::kName));
        zivo::probe::scriptHost(hostChannel, script);
        assistant::VoiceChannelHost host(messenger.appEnd());
        assistant::BackendClient backend(base);
        backend.setRequestObserver([](const QString& method, const QString& path, const std::optional<Json>& body) {
            printJson(Json{
                {"request",
                 {{"method", method.toStdString()}, {"path", path.toStdString()}, {"body", body.value_or(Json())}}}});
        });
        Json indicatorLog = Json::array();
        // Delivers what is still queued between the two ends. The loop gives up after 200 rounds
        // of about 5 ms, roughly a second, so a queue that never empties cannot hang the run. The
        // last processEvents lets work queued by the final delivery run.
        const auto settleHost = [&] {
            for (int i = 0; i < 200 && messenger.pendingDeliveries() > 0; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::processEvents();
        };
        // Only the requests and the indicator reach something outside the controller. Quiet is
        // always false, the evening day is always unset and a day the controller sets is dropped,
        // so no step can change the answers later steps get from these ports.
        MemoryController controller(MemoryController::Ports{
            .request = assistant::requestThrough(backend),
            .requestLong =
                [&backend](QString path, std::optional<Json> body) {
                    return backend.requestWithin(std::move(path), std::move(body), std::chrono::seconds(90));
                },
            .setIndicator =
                [&](const QString& state) {
                    // Logged before the host is called, so the log keeps the state even when the
                    // scripted host refuses the call.
                    indicatorLog.push_back(json::fromQString(state));
                    Json arguments = Json::object();
                    arguments["state"] = json::fromQString(state);
                    // The coroutine takes the host and arguments as parameters because parameters
                    // live in its frame; captures would live in the temporary lambda, which is
                    // gone once this statement ends.
                    runInBackground(
                        [](assistant::HostVoice& voice, Json a) -> QCoro::Task<void> {
                            // A refusal by the scripted host ends here and does not disturb the
                            // step that set the indicator.
                            try {
                                co_await voice.call(QString::fromLatin1(channels::voice::host_method::kSetMemory),
                                                    std::move(a));
                            } catch (...) {
                            }
                        }(host, std::move(arguments)),
                        QStringLiteral("indicator"));
                },
            .deliverEvening =
                [](Json items) {
                    printJson(Json{{"deliver", std::move(items)}});
                },
            .isQuiet = [] { return false; },
            .eveningDay = [] { return std::optional<QString>(); },
            .setEveningDay = [](const QString&) {},
            .clock = clock,
            .timers = timers,
            .zone = zone});

        // Makes a controller task a blocking call. Its 120 s limit is longer than the 90 s given
        // to long requests, so a slow backend runs into the request's own limit first.
        const auto run = [](auto task) { return zivo::testing::runTask(std::move(task), std::chrono::seconds(120)); };
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Json& step = steps[i];
            printJson(Json{{"step", i}});
            // Swaps the script for the steps that follow. This and "advance" are tested before
            // "call" and skip the rest of the loop, so such a step prints its number but no result
            // line.
            if (step.contains("host")) {
                if (!step["host"].is_object()) throw Rejected{QStringLiteral("host takes a JSON map")};
                zivo::probe::scriptHost(hostChannel, step["host"]);
                continue;
            }
            if (step.contains("advance")) {
                const Json& seconds = step["advance"];
                // Time only moves forward, and the upper limit of 1e7 seconds, about 115 days,
                // keeps the product at 1e13 microseconds, far inside a qint64. A step of 1.5
                // advances 1500000 microseconds.
                if (!seconds.is_number() || seconds.get<double>() < 0 || seconds.get<double>() > 1e7)
                    throw Rejected{QStringLiteral("advance takes seconds")};
                timers.advance(Microseconds(qint64(seconds.get<double>() * 1e6)));
                continue;
            }
            const QString call = json::memberText(step, "call");
            // Stays null for operations that return nothing, so their line reads {"result": null}.
            Json result;
            if (call == u"load") {
                run(controller.load());
            } else if (call == u"turnOn") {
                run(controller.turnOn());
            } else if (call == u"turnOff") {
                run(controller.turnOff());
            } else if (call == u"notNow") {
                run(controller.notNow());
            } else if (call == u"pauseFor") {
                run(controller.pauseForAnHour());
            } else if (call == u"pauseUntilTomorrow") {
                run(controller.pauseUntilTomorrow());
            } else if (call == u"resume") {
                run(controller.resume());
            } else if (call == u"capture") {
                result = run(controller.captureHeard(heardOf(argAt(step, 0), zone)));
            } else if (call == u"report") {
                result = json::fromQString(run(controller.report()));
            } else if (call == u"saveSettings") {
                if (!argAt(step, 0).is_object()) throw Rejected{QStringLiteral("saveSettings takes a map")};
                run(controller.saveSettings(argAt(step, 0)));
            } else if (call == u"search" || call == u"spokenSearch") {
                // A missing or non-string query is searched as the empty text instead of being
                // refused.
                const QString query = json::toQString(argAt(step, 0).is_string() ? argAt(step, 0) : Json(""));
                try {
                    // Both operations make the same request; spokenSearch then words the answer as
                    // a sentence. A failure becomes the step's result, as {"error": ...}, and the
                    // next steps still run.
                    const Json answer = run(controller.search(query));
                    result =
                        call == u"search" ? answer : json::fromQString(memory::spokenSearchAnswer(query, answer, zone));
                } catch (...) {
                    result = Json{{"error", assistant::errorText(std::current_exception()).toStdString()}};
                }
            } else if (call == u"deleteToday") {
                result = run(controller.deleteToday());
            } else if (call == u"deleteAll") {
                result = run(controller.deleteAll());
            } else if (call == u"runTick") {
                controller.runTick();
            } else if (call == u"runTimedReport") {
                controller.runTimedReport();
                // runTimedReport returns no task to wait for, so the end of the report is seen by
                // polling reporting().
                zivo::testing::waitUntil([&] { return !controller.reporting(); }, std::chrono::seconds(120));
            } else {
                throw Rejected{QStringLiteral("unknown operation: ") + call};
            }
            // Indicator calls that the step started must reach the host now, or a following "host"
            // step could answer them from the wrong script.
            settleHost();
            printJson(Json{{"result", result}});
        }
        // Covers a run whose last step was "host" or "advance", which skip the settling inside the
        // loop.
        settleHost();
        const MemoryState s = controller.state();
        Json state = Json::object();
        state["loaded"] = controller.loaded();
        // Unset values are printed as null, so the keys are the same in every run.
        state["error"] = controller.error() ? json::fromQString(*controller.error()) : Json(nullptr);
        state["enabled"] = s.enabled;
        state["paused"] = controller.paused();
        state["indicator"] = json::fromQString(controller.indicator());
        state["statusLine"] = json::fromQString(controller.statusLine());
        state["segmentsToday"] = s.segmentsToday;
        state["unreported"] = s.unreported;
        state["segments"] = controller.segments().size();
        state["lastOnDevice"] = controller.lastOnDevice() ? Json(*controller.lastOnDevice()) : Json(nullptr);
        state["reporting"] = controller.reporting();
        printJson(Json{{"state", state}, {"indicatorLog", indicatorLog}});
        // Disposed while the clock, timers and ports it refers to still exist.
        controller.dispose();
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

// Initialising this constant registers the command as a side effect; its value is not read. The
// braces name the options that runMemory looks up.
[[maybe_unused]] const bool memoryControllerCommandRegistered =
    registerProbeCommand("memory", &runMemory, {"--base", "--now", "--host"});

}  // namespace
}  // namespace zivo::screens_probe
