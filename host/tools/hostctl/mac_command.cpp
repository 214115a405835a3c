// `mac`: one performMacAction on the desktop-control channel, as the app sends it, its
// handler handing the action to desktop control's executor on a fake desktop
// session or this display's X session.
#include "app/tools/probe/probe_command.h"
#include "channels/desktop_control_channel.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "host/defaults/host_defaults.h"
#include "host/services/desktop_control/app_actions.h"
#include "host/services/desktop_control/atspi_focus_reader.h"
#include "host/services/desktop_control/executor_kinds.h"
#include "host/services/desktop_control/rules/workflows.h"
#include "host/services/desktop_control/service/zivo_desktop_control.h"
#include "host/services/desktop_control/x11_input_injector.h"
#include "host/services/desktop_control/xdg_entries.h"
#include "host/services/desktop_control/zivo_mac_actions.h"
#include "host/tools/hostctl/channel_call.h"
#include "host/tools/hostctl/desktop_option.h"
#include "host/tools/hostctl/fake_desktop.h"
#include "host/tools/hostctl/hostctl_inputs.h"
#include "host/tools/hostctl/mac_status_carrier.h"
#include "platform/timers/clock.h"
#include "platform/timers/scheduler.h"
#include "testing/channels/encodable_json.h"
#include "testing/desktop_control/fake_desktop_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace zivo::hostctl {
namespace {

using namespace host::desktop_control;
using json::fromQString;
using json::toQString;
using probe::fail;
using probe::printJson;
using probe::ProbeArgs;

// The fake injector's lines: one per text typed (its chunks follow each
// other) and one per key pressed.
std::vector<Json> inputLines(const FakeInputInjector& injector) {
    // The log holds the order of events, while the texts and keys themselves sit in two separate
    // lists. Each list has its own index, moved on by one for each log entry of its kind, so the
    // three must stay in step. Two "type:" entries followed by a key give one "type" line joining
    // typed[0] and typed[1], then a "key" line with pressed[0].
    std::vector<Json> lines;
    std::size_t typed = 0;
    std::size_t pressed = 0;
    for (const QString& entry : injector.log) {
        if (entry.startsWith(QLatin1String("type:"))) {
            const Json chunk = fromQString(injector.typed[typed++]);
            // Only a directly preceding "type" line is extended. A key in between starts a new
            // line, but two texts typed with no key between them come out as one.
            if (!lines.empty() && lines.back().contains("type")) {
                lines.back()["type"] = lines.back()["type"].get<std::string>() + chunk.get<std::string>();
            } else {
                lines.push_back({{"type", chunk}});
            }
            continue;
        }
        // Whatever does not start with "type:" is taken to be a key press.
        const X11KeyPress& key = injector.pressed[pressed++];
        Json modifiers = Json::array();
        for (const QString& modifier : key.modifiers) modifiers.push_back(fromQString(modifier));
        lines.push_back({{"key", {{"keysym", fromQString(key.keysym)}, {"modifiers", modifiers}}}});
    }
    return lines;
}

// The answer --confirm gives every confirmation; Cancel unless "run".
struct ScriptedConfirmer final : Confirmer {
    explicit ScriptedConfirmer(bool run) : run_(run) {}
    // Prints the question and answers at once, without waiting for anyone. Its line therefore
    // comes out during the call, ahead of the lines printed after it.
    bool confirm(const Confirmation& question) override {
        printJson({{"confirm",
                    {{"title", fromQString(question.title)},
                     {"buttons", {fromQString(question.cancel), fromQString(question.accept)}}}}});
        return run_;
    }
    bool run_;
};

// What the voice service hands every action to: the executor put together
// from the options.
class ExecutorActions final : public host::DesktopActions {
public:
    // Keeps a reference only, so the actions must outlive this object.
    explicit ExecutorActions(const ZivoMacActions& actions) : actions_(actions) {}
    void perform(const engine::EncodableMap& action, std::function<void(engine::EncodableMap)> answer) override {
        actions_.perform(action, std::move(answer));
    }

private:
    const ZivoMacActions& actions_;
};

// Builds the chain an action passes through, sends it once from the app's end of the channel, then
// prints what it led to. Most objects here refer to ones declared above them, so the order of
// declaration also keeps them alive long enough: they are destroyed in reverse.
int mac(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("mac takes one ACTION-JSON"));
    const auto action = jsonOf(args.positional[0]);
    if (!action) return fail(QStringLiteral("mac's action is not JSON"));
    const auto wait = waitSeconds(args);
    if (!wait) return fail(QStringLiteral("--wait takes a number of seconds"));

    int argc = 1;
    char name[] = "zivo-hostctl";
    char* argv[] = {name, nullptr};
    // Made before the timers and the session, which rely on Qt's event loop.
    QCoreApplication application(argc, argv);
    platform::SystemClock clock;
    platform::QtTimerSource timers;
    platform::Scheduler scheduler(timers);

    const DesktopOption desktop = desktopOption(args, clock, scheduler);
    // An unusable --desktop is told by the missing session; `refused` then holds the message.
    if (!desktop.session) return fail(desktop.refused);
    DesktopSession* session = desktop.session.get();
    // Not null only for a fake desktop. This pointer decides below which injector and focus reader
    // are used, whether programs start, and what is printed.
    FakeDesktopSession* fake = desktop.fake;

    const auto trust = args.option(QStringLiteral("--trust"));
    // Leaving the option out is allowed and differs from "off": the stored setting then decides.
    if (trust && *trust != QLatin1String("on") && *trust != QLatin1String("off")) {
        return fail(QStringLiteral("--trust takes on or off"));
    }
    const auto confirm = args.option(QStringLiteral("--confirm"));
    if (confirm && *confirm != QLatin1String("run") && *confirm != QLatin1String("cancel")) {
        return fail(QStringLiteral("--confirm takes run or cancel"));
    }
    if (const auto network = args.option(QStringLiteral("--network")); network && *network != QLatin1String("fallback"))
        return fail(QStringLiteral("--network takes fallback"));
    const auto role = args.option(QStringLiteral("--focused-role"));
    if (role && role->trimmed().isEmpty()) return fail(QStringLiteral("--focused-role takes a role name or none"));

    std::unique_ptr<InputInjector> injector;
    FakeInputInjector* fakeInput = nullptr;
    if (fake != nullptr) {
        auto made = std::make_unique<FakeInputInjector>();
        // Kept so that the recorded input can be read after the call, since the injector itself is
        // moved into the InputInterface pointer.
        fakeInput = made.get();
        injector = std::move(made);
    } else {
        injector = std::make_unique<X11InputInjector>(scheduler, clock);
    }
    std::unique_ptr<FocusReader> focus;
    // A given role wins over the kind of desktop, so it replaces the focus reader on the X display
    // as well.
    if (role) {
        focus = std::make_unique<StandInFocusReader>(*role);
    } else if (fake != nullptr) {
        focus = std::make_unique<NoFocusReader>();
    } else {
        focus = std::make_unique<AtspiFocusReader>();
    }
    const host::HostDefaults defaults(host::HostDefaults::standardPath());
    // --trust on or off overrides the stored setting, which counts as false when it holds no
    // value. The result is fixed here for the whole run: the status carrier and both executors get
    // this same value.
    const bool allowed = trust ? *trust == QLatin1String("on") : defaults.value(kKeyboardControlKey).toBool(false);
    AppActions appActions({*session,
                           *injector,
                           *focus,
                           scheduler,
                           clock,
                           [allowed] { return allowed; },
                           {},
                           QCoreApplication::applicationPid(),
                           QStringLiteral("Zivo")});
    // Receives all the options, as several that the command accepts, such as --proc and --sysfs,
    // are not read in this function.
    MacStatusCarrier status(args, *session, allowed);
    ZivoMacActions::Carriers carriers;
    carriers.status = status.carrier();
    // Holds appActions by reference and passes the kind and the answer callback on unchanged.
    carriers.appActions = [&appActions](const QString& kind, const engine::EncodableMap& map,
                                        ZivoMacActions::Answer done) {
        appActions.perform(kind, map, std::move(done));
    };
    // Without --confirm the comparison is false, so the confirmer cancels.
    ScriptedConfirmer confirmer(confirm == QStringLiteral("run"));
    // Declared before the executor, whose start callback adds to it by reference.
    std::vector<QString> started;
    ExecutorKinds executorKinds(
        {*session,
         confirmer,
         &appActions,
         [allowed] { return allowed; },
         {},
         [fake, &started](const QString& program) {
             // A fake desktop runs nothing, it only tells what would start.
             started.push_back(program);
             // With a fake desktop the left side is already true, so startDetached is not reached
             // and the start is reported as having worked.
             return fake != nullptr || QProcess::startDetached(program, {});
         },
         QDir::homePath(),
         QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
         // --workflows-dir: a folder of the test's own instead of the user's.
         args.option(QStringLiteral("--workflows-dir"))
             .value_or(workflowsFolderIn(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))),
         xdgFolders().configHome});
    // One callback serves four carriers. The kind travels with the call, so executorKinds can
    // still tell them apart.
    const auto own = [&executorKinds](const QString& kind, const engine::EncodableMap& map,
                                      ZivoMacActions::Answer done) {
        executorKinds.perform(kind, map, std::move(done));
    };
    carriers.runWorkflow = own;
    carriers.openFolder = own;
    carriers.webSearch = own;
    carriers.openUrl = own;
    // Takes the carriers over, so every one of them has to be set before this line.
    const ZivoMacActions actions(std::move(carriers));
    ExecutorActions executor(actions);
    // The desktop-control service as the host builds it: only its channel
    // handler and the executor take part.
    engine::BinaryMessenger messenger;
    // The service sits on the messenger's host end and the app's channel on the other, so the call
    // passes through the messenger like one from the app. `control` is not named again, but must
    // stay alive while the call is being answered.
    const host::ZivoDesktopControl control(
        messenger.hostEnd(), host::DesktopControlParts{&executor, nullptr, QCoreApplication::applicationPid()});
    engine::MethodChannel app(messenger.appEnd(), QString::fromLatin1(channels::desktop_control::kName));
    // A success gives the response's value as JSON; otherwise the answer is the text
    // "notImplemented" or "error", without the error's details. An empty result means that the
    // time ran out.
    const std::optional<Json> answer =
        callAndWait(app, QString::fromLatin1(channels::desktop_control::host_method::kPerformMacAction),
                    zivo::testing::fromJson(*action), *wait, [](const engine::MethodResponse& response) {
                        return response.isSuccess() ? zivo::testing::toJson(response.value())
                                                    : Json(response.isNotImplemented() ? "notImplemented" : "error");
                    });
    // The answer comes once the keys are queued: they go out one by one
    // after it, and lent keycodes are emptied once the app has read them.
    // A text of 2000 characters takes under a minute.
    if (auto* x11 = dynamic_cast<X11InputInjector*>(injector.get())) {
        QElapsedTimer typing;
        typing.start();
        // Events must keep running here, since the queued keys depend on the scheduler. The limit
        // of 120000 ms keeps a stuck queue from holding the command forever.
        while (x11->busy() && typing.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }
    if (fake != nullptr) {
        // The lines are grouped by kind, requests first, then programs, then input. Their order
        // across the groups says nothing about which happened first.
        for (const auto& request : fake->requests) printJson(fakeDesktopLine(*fake, request));
        for (const QString& program : started) printJson({{"ran", {fromQString(program)}}});
        for (const Json& line : inputLines(*fakeInput)) printJson(line);
    }
    printAnswer(answer);
    // The exit code is 0 even after an error answer or a timeout, so a caller has to read the last
    // line to tell how the action went.
    return 0;
}

// Runs during static setup, so the command is known before main starts. The result is true
// whatever the registration returns.
const bool macCommandRegistered = [] {
    probe::registerProbeCommand("mac", &mac,
                                {"--desktop", "--wait", "--trust", "--focused-role", "--confirm", "--home", "--sysfs",
                                 "--proc", "--focus", "--workflows-dir", "--network"});
    return true;
}();

}  // namespace
}  // namespace zivo::hostctl
