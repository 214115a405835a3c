// The user talks over a streamed reply, timed: milliseconds from the
// recogniser's "stop" over the reply to the reply's audio output stopped. The
// reply streams over real HTTP from a server on 127.0.0.1 and plays through
// the sound server's echo canceller (a PulseAudio of the benchmark's own, with
// a silent output); the microphone's levels and the recogniser's words are
// scripted, on the real clock and timers.
#include "engine/binary_messenger.h"
#include "host/services/voice/reply/reply_speech.h"
#include "host/services/voice/zivo_voice.h"
#include "platform/http/qt_http_client.h"
#include "platform/recognition/pulse_echo_canceller.h"
#include "platform/speech/pulse_pcm_output.h"
#include "platform/timers/clock.h"
#include "platform/timers/one_shot_timer.h"
#include "testing/host_voice/fake_voice_parts.h"
#include "testing/recognition/fake_audio_input.h"
#include "testing/recognition/scripted_recognizer.h"
#include "testing/recognition/sound_server.h"
#include "testing/speech/fake_reply_audio.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using namespace zivo;
using Clock = std::chrono::steady_clock;

// The real output, noting when it was told to stop and had stopped.
class TimedOutput final : public platform::PcmOutput {
public:
    // Keeps a reference to the caller's time, which must therefore outlive this output.
    TimedOutput(QByteArray device, std::optional<Clock::time_point>& stoppedAt)
        : output_(std::move(device)), stoppedAt_(stoppedAt) {}
    bool start(int sampleRate) override { return output_.start(sampleRate); }
    void schedule(std::vector<float> samples, Heard heard) override {
        output_.schedule(std::move(samples), std::move(heard));
    }
    void stop() override {
        output_.stop();
        // Noted after the real stop has returned, so the time that call takes is part of the
        // measurement.
        stoppedAt_ = Clock::now();
    }

private:
    platform::PulsePcmOutput output_;
    std::optional<Clock::time_point>& stoppedAt_;
};

// Waits by running the event loop, because the timers, HTTP answers and posted work of the voice
// need this thread. It does not say whether the condition came true or the time ran out, so
// callers check for themselves; a condition that is always false makes it a plain pause.
void waitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BargeInResultToAudioStopped(benchmark::State& state) {
    // The sound server comes before anything asks Qt for audio devices.
    static testing::SoundServer sound;
    if (!sound.running()) {
        state.SkipWithError("pulseaudio could not start");
        return;
    }
    // Set before the first audio client connects, so that they reach the benchmark's own server
    // and not the desktop's.
    qputenv("PULSE_SERVER", sound.address().toUtf8());
    // QCoreApplication keeps references to argc and argv for its whole life, so they are static
    // like the application itself.
    static int argc = 1;
    static char name[] = "barge_in_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);

    platform::PulseEchoCanceller canceller;
    if (const std::optional<QString> error = canceller.setWanted(true)) {
        state.SkipWithError(("no echo canceller: " + error->toStdString()).c_str());
        return;
    }

    httplib::Server server;
    server.Post("/speech/stream", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("X-Zivo-Sample-Rate", "24000");
        // 24000 samples × 2 bytes × 5 s = 240000 bytes, long enough that the reply is still
        // playing when the user speaks half a second in.
        response.set_content(std::string(24000 * 2 * 5, '\x10'), "audio/pcm");  // 5 s
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    // Served from a thread of its own, since this one runs the Qt event loop; the loop below waits
    // until the server accepts requests.
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();

    // Declared before the reply and the voice, so it is still there while they and their outputs
    // are taken down.
    std::optional<Clock::time_point> stoppedAt;
    platform::SystemClock clock;
    platform::QtTimerSource timers;
    platform::QtHttpClient http;
    platform::FakeFilePlayer filePlayer;
    platform::FakeSystemVoice systemVoice;
    // Of the two output factories only the one for the echo canceller's sink is timed.
    host::ReplySpeech reply({&http, [] { return std::make_unique<platform::PulsePcmOutput>(); }, &filePlayer,
                             &systemVoice, [&] { return std::make_unique<TimedOutput>(canceller.sink(), stoppedAt); }});
    platform::FakeAudioInput microphone;
    microphone.canProcess = true;
    platform::ScriptedRecognizer recognizer;
    host::VoiceParts parts;
    parts.clock = &clock;
    parts.timers = &timers;
    parts.microphone = &microphone;
    parts.recognizer = &recognizer;
    parts.reply = &reply;
    parts.log = [](const QString&) {};
    engine::BinaryMessenger messenger;
    host::ZivoVoice voice(messenger.hostEnd(), std::move(parts));
    // The voice is built with a pointer to the reply, and the reply needs the voice, so this link
    // is made once both exist.
    reply.attach(voice);
    voice.setEndpoint(QStringLiteral("http://127.0.0.1:%1").arg(port));
    voice.enterMode(QStringLiteral("talk"));
    voice.setEnabled(true);
    voice.listen();

    std::vector<double> samples;
    for (auto _ : state) {
        // Otherwise the stop of the previous round would satisfy the wait below at once.
        stoppedAt.reset();
        voice.speakText({QStringLiteral("Hi! Hope you're having a lovely day."), false, false, {}, {}, {}});
        waitFor([&] { return voice.state().bargeArmed; });
        if (!voice.state().bargeArmed) {
            state.SkipWithError("the reply did not start to sound through the echo canceller");
            // Leaves the loop rather than the function, so the server thread is still stopped and
            // joined.
            break;
        }
        // Nothing counts in the first 0.4 s; then the user is heard.
        waitFor([] { return false; }, 450);
        microphone.push(0.05f);
        // The level is posted to the main thread; this pause lets it be judged before the word
        // arrives.
        waitFor([] { return false; }, 20);
        const Clock::time_point said = Clock::now();
        recognizer.say(QStringLiteral("stop"));
        // Also waits for the reply to be over in the voice's state, so the next round starts
        // clean, though only the stop time is measured.
        waitFor([&] { return stoppedAt.has_value() && !voice.state().responding; });
        if (!stoppedAt) {
            state.SkipWithError("the reply did not stop");
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(*stoppedAt - said).count();
        samples.push_back(ms);
        // The library expects seconds; with manual time the pauses around the measurement do not
        // count.
        state.SetIterationTime(ms / 1000);
        waitFor([] { return false; }, 150);  // listening resumes
    }
    server.stop();
    // The thread returns only after the stop above, and destroying it unjoined would end the
    // program.
    thread.join();
    // A round skipped at the start leaves no samples, and the median and maximum below need at
    // least one.
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    // For the full 20 samples this is index 10, the upper of the two middle values.
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["max_ms"] = samples.back();
}
BENCHMARK(BargeInResultToAudioStopped)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
