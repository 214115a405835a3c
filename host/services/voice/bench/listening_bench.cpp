// The host's ear, timed:
// - EndOfSpeechToUtterance: a recording of a command ("hey zivo, open mail")
//   and of a request in one breath ("hey zivo, remind me to drink water in
//   ten minutes") played in real time through the listening loop and
//   PocketSphinx; milliseconds from the recording's last loud sample to the
//   "utterance" event, how much of that the endpoint decision adds beyond the
//   silence the words need, and the real-time factor (processor seconds per
//   second of audio; pin the process to one core with taskset for a fair
//   figure).
// - ListeningGrammar: the grammar for 200 installed apps made at start-up
//   (cache empty), and found in the cache.
#include "channels/voice_channel.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "host/services/voice/listening_grammar.h"
#include "host/services/voice/zivo_voice.h"
#include "platform/recognition/dictation_model_folder.h"
#include "platform/recognition/pocketsphinx_recognizer.h"
#include "platform/recognition/wav_audio_input.h"
#include "platform/recognition/wav_file.h"
#include "platform/timers/clock.h"
#include "testing/recognition/flite_recording.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <ctime>

namespace {

using namespace zivo;

// The recording as the microphone, noting when the buffer that holds the end
// of speech reaches the loop.
class TimedInput final : public platform::AudioInput {
public:
    TimedInput(const QString& wav, platform::TimerSource& timers, std::size_t speechEndFrame)
        : input_(wav, timers), speechEnd_(speechEndFrame) {}
    platform::AudioInputFormat format() override { return input_.format(); }
    bool voiceProcessing() const override { return false; }
    std::optional<QString> setVoiceProcessing(bool on) override { return input_.setVoiceProcessing(on); }
    void installTap(int frames, Tap tap) override {
        input_.installTap(frames, [this, tap = std::move(tap)](const platform::AudioBuffer& buffer) {
            played_ += buffer.frames;
            if (!speechEndedAt && played_ >= speechEnd_) speechEndedAt = clock.uptime();
            tap(buffer);
        });
    }
    void removeTap() override { input_.removeTap(); }
    std::optional<QString> start() override { return input_.start(); }
    void stop() override { input_.stop(); }
    void reset() override {}
    bool running() const override { return input_.running(); }
    void onConfigurationChange(std::function<void()>) override {}

    std::optional<double> speechEndedAt;
    platform::SystemClock clock;

private:
    platform::WavAudioInput input_;
    std::size_t speechEnd_;
    std::size_t played_ = 0;
};

// The frame after the recording's last sample louder than a quiet room.
std::size_t speechEndFrame(const QString& wav) {
    const platform::PcmAudio audio = platform::readWavFile(wav);
    const std::size_t frames = audio.samples.size() / std::size_t(audio.channels);
    for (std::size_t i = frames; i > 0; --i)
        if (std::abs(audio.samples[(i - 1) * std::size_t(audio.channels)]) > 300) return i;
    return 0;
}

// A data folder with Mail and 199 other apps installed.
void installApps(const QString& root, int count) {
    QDir().mkpath(root + QStringLiteral("/applications"));
    for (int i = 0; i < count; ++i) {
        QFile entry(root + QStringLiteral("/applications/app%1.desktop").arg(i));
        if (!entry.open(QIODevice::WriteOnly)) return;
        const QByteArray name = i == 0 ? QByteArray("Mail") : "Tool" + QByteArray::number(i) + " Studio";
        entry.write("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=app\n");
    }
}

void EndOfSpeechToUtterance(benchmark::State& state) {
    QTemporaryDir dir;
    installApps(dir.filePath(QStringLiteral("data")), 1);
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_DATA_DIRS", dir.filePath(QStringLiteral("none")).toUtf8());
    platform::VoiceGrammarCache cache(dir.filePath(QStringLiteral("grammar.json")), platform::dictationModelFolder());
    platform::PocketSphinxRecognizer recognizer(host::listeningGrammar(cache));
    recognizer.requestsAvailable();  // the models load before the clock runs
    const QString said = state.range(0) == 0 ? QStringLiteral("hey zivo, open mail")
                                             : QStringLiteral("hey zivo, remind me to drink water in ten minutes");
    const QString wav = testing::fliteWav(dir, said);
    const std::size_t speechEnd = speechEndFrame(wav);
    double total = 0, lag = 0, processor = 0, audio = 0;
    for (auto _ : state) {
        platform::QtTimerSource timers;
        platform::SystemClock clock;
        TimedInput input(wav, timers, speechEnd);
        engine::BinaryMessenger messenger;
        engine::MethodChannel app(messenger.appEnd(), QString::fromLatin1(channels::voice::kName));
        QEventLoop loop;
        double utteranceAt = 0;
        app.setMethodCallHandler([&](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> r) {
            // An utterance delivered before the speech ended counts too: the
            // loop took what it heard so far for the whole request.
            if (call.method == QLatin1String("utterance") && !utteranceAt) utteranceAt = clock.uptime();
            r->success();
        });
        double quietMs = 0, neededMs = 0;
        host::VoiceParts parts;
        parts.clock = &clock;
        parts.timers = &timers;
        parts.microphone = &input;
        parts.recognizer = &recognizer;
        parts.log = [&](const QString& line) {
            static const QRegularExpression end(QStringLiteral("after (\\d+) ms of quiet \\(needed (\\d+) ms\\)"));
            if (const auto m = end.match(line); m.hasMatch()) {
                quietMs = m.captured(1).toDouble();
                neededMs = m.captured(2).toDouble();
            }
        };
        host::ZivoVoice voice(messenger.hostEnd(), std::move(parts));
        app.invokeMethod(QStringLiteral("start"), engine::EncodableMap{{"mode", "wake"}});
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        QTimer heard;
        QObject::connect(&heard, &QTimer::timeout, [&] {
            if (utteranceAt && input.speechEndedAt) loop.quit();
        });
        heard.start(5);
        const std::clock_t started = std::clock();
        const double from = clock.uptime();
        loop.exec();
        processor += double(std::clock() - started) / CLOCKS_PER_SEC;
        audio += clock.uptime() - from;
        if (!utteranceAt || !input.speechEndedAt) {
            state.SkipWithError("no utterance");
            return;
        }
        total += (utteranceAt - *input.speechEndedAt) * 1000;
        lag += quietMs - neededMs;
    }
    state.counters["end_to_utterance_ms"] = total / double(state.iterations());
    state.counters["endpoint_lag_ms"] = lag / double(state.iterations());
    state.counters["real_time_factor"] = audio > 0 ? processor / audio : 0;
    state.SetLabel(said.toStdString());
}
BENCHMARK(EndOfSpeechToUtterance)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void ListeningGrammar(benchmark::State& state) {
    const bool cached = state.range(0) == 1;
    QTemporaryDir dir;
    installApps(dir.filePath(QStringLiteral("data")), 200);
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_DATA_DIRS", dir.filePath(QStringLiteral("none")).toUtf8());
    const QString cacheFile = dir.filePath(QStringLiteral("cache/voice-grammar.json"));
    platform::VoiceGrammarCache cache(cacheFile, platform::dictationModelFolder());
    host::listeningGrammar(cache);
    for (auto _ : state) {
        if (!cached) QFile::remove(cacheFile);
        benchmark::DoNotOptimize(host::listeningGrammar(cache));
    }
    state.SetLabel(cached ? "from the cache" : "made");
}
BENCHMARK(ListeningGrammar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
