// `session`: the whole voice service on a recording zivo/voice channel, fake
// clock and scheduler, stepped from standard input. With --audio-wav,
// --recognizer, --no-microphone or --no-recognizer it listens through its own
// loop: a WAV file played on the fake clock in the microphone's place (only
// an advance step that runs the clock past it consumes it), or a
// microphone that hears nothing, and PocketSphinx over the installed apps'
// grammar or a recogniser the steps script. --voice-processing gives the
// microphone echo cancellation (or refuses it), for replies the user talks over.
#include "app/host_link/voice_channel_host.h"
#include "app/tools/probe/probe_command.h"
#include "channels/voice_channel.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "host/services/voice/listening_grammar.h"
#include "host/services/voice/zivo_voice.h"
#include "host/tools/hostctl/hostctl_inputs.h"
#include "host/tools/hostctl/session_reply.h"
#include "platform/recognition/dictation_model_folder.h"
#include "platform/recognition/pocketsphinx_recognizer.h"
#include "platform/recognition/wav_audio_input.h"
#include "testing/host_voice/fake_voice_parts.h"
#include "testing/qt/fake_clock.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/recognition/fake_audio_input.h"
#include "testing/recognition/scripted_recognizer.h"
#include "testing/speech/fake_pcm_player.h"

#include <QCoreApplication>

#include <chrono>
#include <iostream>
#include <string>

namespace zivo::hostctl {
namespace {

using json::fromQString;
using json::toQString;
using probe::fail;
using probe::printJson;

// 2026-01-01T00:00:00Z at fake uptime zero.
constexpr std::int64_t kWallAtZero = 1767225600000;

// How the session hears, from its options.
struct Hearing {
    bool loop = false;  // its own listening loop, not the recording ear
    std::optional<QString> wav;
    bool microphone = true;
    QString recognizer = QStringLiteral("fake");  // "fake", "sphinx" or "" for none
    std::optional<QUrl> base;                     // the backend's speech paths
    // The fake microphone offers echo cancellation (on) or refuses it (off).
    std::optional<bool> voiceProcessing;
};

// Builds a voice service from fake or chosen parts, plays the app's end of its channel and turns
// each input line into a call or a step. Time moves only through timers_, and after each action
// the session settles so that its output is printed before the next line is read.
class Session {
public:
    explicit Session(const Hearing& hearing) : clock_([this] { return now_; }, kWallAtZero), reply_(hearing.base) {
        host::VoiceParts parts;
        if (hearing.loop) {
            // The WAV file is tested first, so it wins when --no-microphone is given too. With
            // neither a file nor a microphone the pointer stays null.
            if (hearing.wav) {
                microphone_ = std::make_unique<platform::WavAudioInput>(*hearing.wav, timers_);
            } else if (hearing.microphone) {
                auto fake = std::make_unique<platform::FakeAudioInput>();
                // Without --voice-processing the fake microphone behaves as with "off" and cannot
                // process.
                fake->canProcess = hearing.voiceProcessing.value_or(false);
                // Ownership moves to microphone_ on the next line; this plain pointer stays behind
                // so that level steps can still push buffers into the fake.
                fakeMicrophone_ = fake.get();
                microphone_ = std::move(fake);
            }
            if (hearing.recognizer == QLatin1String("sphinx")) {
                platform::VoiceGrammarCache cache(platform::VoiceGrammarCache::standardPath(),
                                                  platform::dictationModelFolder());
                // A failure to set up the recogniser leaves the constructor as a RecognizerError,
                // which runSession() turns into an ordinary command failure.
                recognizer_ = std::make_unique<platform::PocketSphinxRecognizer>(host::listeningGrammar(cache));
            } else if (hearing.recognizer == QLatin1String("fake")) {
                auto scripted = std::make_unique<platform::ScriptedRecognizer>();
                scripted_ = scripted.get();
                recognizer_ = std::move(scripted);
            }
            // The service gets plain pointers while the session keeps ownership. Either may be
            // null, which is how --no-microphone and --no-recognizer reach it.
            parts.microphone = microphone_.get();
            parts.recognizer = recognizer_.get();
        }
        parts.clock = &clock_;
        parts.timers = &timers_;
        // The recording ear is supplied only when the session has no listening loop of its own, so
        // the two ways of hearing are never both present.
        if (!hearing.loop) parts.ear = fakes_.ear();
        parts.reply = reply_.reply();
        parts.hud = fakes_.hudView();
        parts.chime = &chimePlayer_;
        parts.log = [this](const QString& line) { printJson({{"t", t()}, {"log", fromQString(line)}}); };
        voice_ = std::make_unique<host::ZivoVoice>(messenger_.hostEnd(), std::move(parts));
        // Can only follow the construction of the service, since the reply parts attach to a live
        // voice.
        reply_.attach(*voice_);
        // Calls from the service are printed as events stamped with fake time and then answered
        // with success, so the service is not left waiting for a result.
        app_.setMethodCallHandler([this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> r) {
            printJson({{"t", t()}, {"event", fromQString(call.method)}, {"args", assistant::jsonOf(call.arguments)}});
            r->success();
        });
    }

    // One step; false when it is not one.
    bool step(const Json& line) {
        // Exactly one key is allowed, so {"advance": 1, "print": true} is refused instead of half
        // obeyed. The object test also has to precede begin().key().
        if (!line.is_object() || line.size() != 1) return false;
        const std::string name = line.begin().key();
        const Json& value = line.begin().value();
        if (name == "advance") {
            if (!value.is_number() || value.get<double>() < 0) return false;
            // Seconds may be fractional and are cut down to the timer's own unit: 0.25 moves the
            // clock by 250 milliseconds. Advancing the timers also updates now_, so the clock the
            // service reads moves with them.
            timers_.advance(
                std::chrono::duration_cast<FakeDuration>(std::chrono::duration<double>(value.get<double>())));
            settle();
            return true;
        }
        // {"played": N}: the next N pieces of reply audio are heard.
        if (name == "played") {
            if (!value.is_number_integer() || value.get<int>() < 0) return false;
            reply_.played(value.get<int>());
            settle();
            return true;
        }
        if (name == "print") {
            printState();
            return true;
        }
        // {"level": L}: one microphone buffer whose level is L.
        if (name == "level") {
            // Refused when the microphone is a WAV file or missing, because only the fake one can
            // be pushed into.
            if (!fakeMicrophone_ || !value.is_number() || value.get<double>() < 0 || value.get<double>() > 1)
                return false;
            // The level is divided by ten before it becomes the pushed value, so {"level": 0.5}
            // pushes 0.05.
            fakeMicrophone_->push(static_cast<float>(value.get<double>() / 10));
            handOver();
            return true;
        }
        // {"partial": TEXT}, {"final": TEXT}, {"error": TEXT}: the scripted
        // recogniser's next answer, handled at once.
        if (scripted_ && !scripted_->requests.empty() && value.is_string() &&
            (name == "partial" || name == "final" || name == "error")) {
            // These names end in handOver(), so work the answer posts to the timers runs within
            // this step. The recogniser must already have been asked, or the step is refused.
            if (name == "error") {
                scripted_->fail(toQString(value));
            } else {
                scripted_->say(toQString(value), name == "final");
            }
            handOver();
            return true;
        }
        // What the scripted recogniser hears: {"hear": TEXT} a partial,
        // {"hearFinal": TEXT} the final, {"recognitionError": TEXT}.
        if (scripted_ && !scripted_->requests.empty() && value.is_string()) {
            // Sends the same kind of answer as "partial" and "final" but ends in settle() alone.
            // Work posted to the timers therefore waits for a later step that advances them, such
            // as {"advance": 0}.
            if (name == "hear" || name == "hearFinal") {
                scripted_->say(toQString(value), name == "hearFinal");
            } else if (name == "recognitionError") {
                scripted_->fail(toQString(value));
            } else {
                return false;
            }
            settle();
            return true;
        }
        return false;
    }

    // {"call": METHOD, "args": VALUE}
    bool call(const Json& line) {
        if (!line.is_object() || !line.contains("call") || !line["call"].is_string()) return false;
        // Keys other than "call" and "args" are refused, so a misspelt "arg" is reported instead
        // of being taken as a call without arguments.
        for (const auto& [name, value] : line.items()) {
            if (name != "call" && name != "args") return false;
        }
        const QString method = toQString(line["call"]);
        // A call without "args" is sent with null arguments.
        const Json args = line.value("args", Json());
        // The answer is printed when it arrives, with the fake time of that moment, so events the
        // call causes can appear before it. The method name is captured by value because this
        // function may have returned by then.
        app_.invokeMethod(method, assistant::encodableOf(args), [this, method](const engine::MethodResponse& answer) {
            Json value = nullptr;
            // The $ keys mark the two failures, so they can be told from a method that returned a
            // plain value or null.
            if (answer.isNotImplemented()) {
                value = {{"$notImplemented", true}};
            } else if (answer.isError()) {
                value = {{"$error", fromQString(answer.errorMessage())}};
            } else {
                value = assistant::jsonOf(answer.value());
            }
            printJson({{"t", t()}, {"answer", fromQString(method)}, {"value", value}});
        });
        settle();
        return true;
    }

private:
    using FakeDuration = platform::FakeTimerSource::Duration;

    double t() const { return std::chrono::duration<double>(now_).count(); }

    // What the capture thread and the recogniser post runs on the main loop now.
    void handOver() {
        // Advancing by zero runs what is already due and leaves the clock where it is.
        timers_.advance(FakeDuration(0));
        settle();
    }

    void settle() {
        // Handling a message can start a reply request, and finishing that request can send new
        // messages, so the two are drained in turn until no delivery is left. The body runs at
        // least once because a request may be under way with no message pending.
        do {
            while (messenger_.pendingDeliveries() > 0) QCoreApplication::processEvents();
            reply_.settle();
        } while (messenger_.pendingDeliveries() > 0);
    }

    // Prints a snapshot of the service's own state without settling or moving time, so printing
    // twice in a row shows the same thing.
    void printState() {
        const host::VoiceState& v = voice_->state();
        const host::VoiceHudState& hud = v.hud;
        printJson({{"t", t()},
                   {"state",
                    {{"enabled", v.enabled},
                     {"mode", fromQString(v.mode)},
                     {"conversation", v.conversation},
                     {"waitingForReply", v.waitingForReply},
                     {"held", v.held},
                     {"responding", v.responding},
                     {"memoryState", fromQString(v.memoryState)},
                     {"choice", fromQString(v.choice)},
                     {"choiceGender", fromQString(v.choiceGender)},
                     {"endpoint", fromQString(v.endpoint)},
                     {"bargeInEnabled", v.bargeInEnabled},
                     {"bargeArmed", v.bargeArmed},
                     {"voiceProcessing", v.voiceProcessing},
                     {"generation", v.generation},
                     {"hud",
                      {{"enabled", hud.enabled},
                       {"active", hud.active},
                       {"caption", hud.caption ? fromQString(*hud.caption) : Json(nullptr)},
                       {"transcript", fromQString(hud.transcript)}}}}}});
    }

    // Declaration order matters from here on. Members are built from top to bottom, so now_ exists
    // before the timers and clock that read it, and are destroyed in reverse, so the service at
    // the end goes before the parts and channel it points to.
    FakeDuration now_{0};
    // The two callbacks let the timer source read and set now_, which makes it the one place where
    // time changes.
    platform::FakeTimerSource timers_{{[this] { return now_; }, [this](FakeDuration time) { now_ = time; }}};
    platform::FakeClock clock_;
    host::testing::FakeVoiceParts fakes_;
    platform::FakePcmPlayer chimePlayer_{std::make_shared<platform::FakePcmPlayer::State>()};
    std::unique_ptr<platform::AudioInput> microphone_;
    platform::FakeAudioInput* fakeMicrophone_ = nullptr;
    std::unique_ptr<platform::SpeechRecognizer> recognizer_;
    platform::ScriptedRecognizer* scripted_ = nullptr;
    SessionReply reply_;
    engine::BinaryMessenger messenger_;
    engine::MethodChannel app_{messenger_.appEnd(), QString::fromLatin1(channels::voice::kName)};
    std::unique_ptr<host::ZivoVoice> voice_;
};

int runSession(const probe::ProbeArgs& args) {
    if (!args.positional.isEmpty()) return fail(QStringLiteral("session reads its steps from standard input"));
    int argc = 1;
    char name[] = "zivo-hostctl";
    char* argv[] = {name, nullptr};
    // Has to exist before the session, which relies on Qt's event loop to deliver messages and
    // replies.
    QCoreApplication application(argc, argv);
    Hearing hearing;
    hearing.wav = args.option(QStringLiteral("--audio-wav"));
    hearing.microphone = !args.flag(QStringLiteral("--no-microphone"));
    if (const auto recognizer = args.option(QStringLiteral("--recognizer"))) {
        if (*recognizer != QLatin1String("sphinx") && *recognizer != QLatin1String("fake"))
            return fail(QStringLiteral("--recognizer is sphinx or fake"));
        hearing.recognizer = *recognizer;
    }
    // Applied after --recognizer has been read, so --no-recognizer wins when both are given.
    if (args.flag(QStringLiteral("--no-recognizer"))) hearing.recognizer.clear();
    if (const auto base = args.option(QStringLiteral("--base"))) {
        hearing.base = loopbackBase(*base);
        if (!hearing.base) return fail(QStringLiteral("--base is http://127.0.0.1:PORT or http://localhost:PORT"));
    }
    if (const auto processing = args.option(QStringLiteral("--voice-processing"))) {
        if (*processing != QLatin1String("on") && *processing != QLatin1String("off"))
            return fail(QStringLiteral("--voice-processing is on or off"));
        hearing.voiceProcessing = *processing == QLatin1String("on");
    }
    // Tests whether an option was given, not its value: --recognizer fake and --voice-processing
    // off both select the listening loop although they ask for what the loop does by default.
    hearing.loop = hearing.wav || !hearing.microphone || args.option(QStringLiteral("--recognizer")) ||
                   args.flag(QStringLiteral("--no-recognizer")) || hearing.voiceProcessing;
    // Declared outside the try block so that the session outlives it; only construction is covered
    // by the catch.
    std::unique_ptr<Session> made;
    try {
        made = std::make_unique<Session>(hearing);
    } catch (const platform::RecognizerError& error) {
        return fail(QString::fromUtf8(error.what()));
    }
    Session& session = *made;
    std::string text;
    while (std::getline(std::cin, text)) {
        // Blank lines are skipped, so a script of steps can be spaced out.
        if (QString::fromStdString(text).trimmed().isEmpty()) continue;
        const std::optional<Json> line = jsonOf(QString::fromStdString(text));
        if (!line) return fail(QStringLiteral("not JSON: %1").arg(QString::fromStdString(text)));
        // An object with a "call" key always goes to call(), so a malformed one gets the message
        // about calls, not the one about steps.
        if (line->is_object() && line->contains("call")) {
            if (!session.call(*line)) return fail(QStringLiteral("a call is {\"call\": METHOD, \"args\": VALUE}"));
        } else if (!session.step(*line)) {
            // The first bad line ends the session. Steps before it have already run and printed,
            // so the output up to that point stands.
            return fail(QStringLiteral("not a step this session takes: %1").arg(QString::fromStdString(text)));
        }
    }
    return 0;
}

const bool sessionCommandRegistered =
    probe::registerProbeCommand("session", &runSession, {"--audio-wav", "--recognizer", "--base", "--voice-processing"},
                                {"--no-microphone", "--no-recognizer"});

}  // namespace
}  // namespace zivo::hostctl
