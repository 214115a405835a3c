// `voice`: the voice session on a scripted host, fed host events and the
// voice controls' operations step by step, on a clock that moves only when a
// step says so.
#include "app/base/background_task.h"
#include "app/tools/assistant_probe/probe_home.h"

#include <map>

namespace zivo::assistant::probe {
namespace {

using Operation = QCoro::Task<void> (VoiceSession::*)();

// stepOf checks names against this table and runVoice looks them up in it, so a call that was
// accepted is always found. Whoever adds an operation must also add its name to the refusal text
// in stepOf.
const std::map<std::string, Operation>& operations() {
    static const std::map<std::string, Operation> table = {
        {"toggleTalk", &VoiceSession::toggleTalk},           {"toggleMute", &VoiceSession::toggleMute},
        {"enterControl", &VoiceSession::enterControl},       {"exitControl", &VoiceSession::exitControl},
        {"endConversation", &VoiceSession::endConversation}, {"previewVoice", &VoiceSession::previewVoice},
    };
    return table;
}

// A step as given, or Rejected naming what is wrong with it.
Json stepOf(const QString& text, int index) {
    const Json step = jsonArgument(text, "STEP-JSON");
    // Builds the error and leaves the throw to the caller. The index counts from 0, like the
    // "step" lines in the output, so the first argument is step 0.
    const auto refuse = [index](const char* why) {
        return Rejected{QStringLiteral("step %1: %2").arg(index).arg(QString::fromLatin1(why))};
    };
    if (!step.is_object()) throw refuse("a step is a JSON object");
    // The keys are tried in the order event, call, advance, and runVoice uses the same order. A
    // step with both event and call is therefore checked and run as an event.
    if (step.contains("event")) {
        if (!step["event"].is_string()) throw refuse("event must be a method name");
    } else if (step.contains("call")) {
        if (!step["call"].is_string() || !operations().contains(step["call"].get<std::string>())) {
            throw refuse(
                "call must be toggleTalk, toggleMute, enterControl, exitControl, endConversation or previewVoice");
        }
    } else if (step.contains("advance")) {
        if (!step["advance"].is_number() || step["advance"].get<double>() < 0) {
            throw refuse("advance must be a number of seconds, at least 0");
        }
    } else {
        throw refuse("a step is an event, a call or an advance");
    }
    return step;
}

int runVoice(const ProbeArgs& args) {
    try {
        if (args.positional.isEmpty()) {
            return fail(
                QStringLiteral("usage: assistant-probe voice --base URL [--now LOCAL] [--state STATE-JSON] "
                               "[--host HOST-JSON] STEP-JSON..."));
        }
        std::vector<Json> steps;
        // All steps are checked before the home is built, so a mistake in the last one stops the
        // command before the first has run.
        for (int i = 0; i < args.positional.size(); ++i) steps.push_back(stepOf(args.positional[i], i));
        HomeOptions options = homeOptions(args, false);
        options.steppedTime = true;
        ProbeHome home(options);
        // What the window's mount does for the voice: the session, then the voice.
        home.model().voice().start(&home.world());
        // Started without waiting for its end; the advance by zero below gives it its turn before
        // the first step.
        runInBackground(home.model().voice().configureVoice(home.model().voice().voiceChoice()),
                        QStringLiteral("voice choice"));
        home.advance(std::chrono::microseconds(0));  // the mount's host calls come first
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // Printed before the step runs, so the lines that follow, up to the next one, belong
            // to this step.
            printJson(Json{{"step", i}});
            const Json& step = steps[i];
            if (step.contains("event")) {
                home.runStep(home.hostEvent(json::toQString(step["event"]), step.value("args", Json())));
            } else if (step.contains("call")) {
                // The table holds pointers to member functions, so the one found is called on this
                // home's session and its task is handed to runStep.
                home.runStep((home.model().voice().*operations().at(step["call"].get<std::string>()))());
            } else {
                const double seconds = step["advance"].get<double>();
                // Seconds become whole microseconds, with any smaller part cut off: 0.5 gives
                // 500000.
                home.advance(std::chrono::microseconds(static_cast<long long>(seconds * 1e6)));
            }
        }
        home.printState();
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

[[maybe_unused]] const bool voiceCommandRegistered =
    zivo::probe::registerProbeCommand("voice", &runVoice, {"--base", "--now", "--state", "--host"});

}  // namespace
}  // namespace zivo::assistant::probe
