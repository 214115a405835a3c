// A streamed reply, timed: milliseconds from the first PCM byte reaching the
// stream to its first block handed to the audio output, over real HTTP from a
// server on 127.0.0.1 that sends 50 ms of audio, then the rest later. The
// output is the default audio device when there is one (`device` 1), else an
// output that only takes the block (`device` 0).
#include "host/services/voice/reply/zivo_reply_stream.h"
#include "platform/http/qt_http_client.h"
#include "platform/speech/pulse_pcm_output.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>

#include <algorithm>
#include <thread>

namespace {

using namespace zivo;

// Accepts each block and drops it without calling Heard, so a machine with no audio device still
// times the path up to schedule(), though nothing is played.
class TakingOutput final : public platform::PcmOutput {
public:
    bool start(int) override { return true; }
    void schedule(std::vector<float>, Heard) override {}
    void stop() override {}
};

// QCoreApplication keeps references to argc and argv for its whole life, so they are static beside
// it. The first call builds the one instance and later calls return it.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "reply_stream_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void FirstByteToAudioOut(benchmark::State& state) {
    application();
    httplib::Server server;
    server.Post("/speech/stream", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("X-Zivo-Sample-Rate", "24000");
        response.set_chunked_content_provider("audio/pcm", [](size_t offset, httplib::DataSink& sink) {
            // The offset counts the bytes already sent, so 0 marks the first call. The next call
            // waits 50 ms and closes the body, which keeps the end of the reply apart from the
            // block being timed.
            if (offset > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                sink.done();
                return true;
            }
            // 16-bit mono at 24000 Hz: 24000 × 2 × 0.05 = 2400 bytes.
            const std::string first(2400, '\x10');
            sink.write(first.data(), first.size());
            return true;
        });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    // The port is bound before this thread starts, so it is already known, and the wait below
    // holds the first request until the server runs.
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();

    const bool device = !QMediaDevices::defaultAudioOutput().isNull();
    platform::SystemClock clock;
    platform::QtHttpClient http;
    std::vector<double> samples;
    for (auto _ : state) {
        std::unique_ptr<platform::PcmOutput> output;
        if (device) {
            output = std::make_unique<platform::PulsePcmOutput>();
        } else {
            output = std::make_unique<TakingOutput>();
        }
        host::ZivoReplyStream stream(http,
                                     {QUrl(QStringLiteral("http://127.0.0.1:%1/speech/stream").arg(port)),
                                      "{}",
                                      {{"Content-Type", "application/json"}},
                                      std::chrono::seconds(5)},
                                     std::move(output), clock);
        bool playing = false;
        stream.onStart = [&] { playing = true; };
        std::optional<QString> failure;
        // A finish ends the wait too, so a failed stream is reported at once rather than after the
        // 5 s limit.
        stream.onFinish = [&](bool, std::optional<QString> sentence, bool) {
            playing = true;
            failure = sentence;
        };
        stream.start();
        QElapsedTimer waited;
        waited.start();
        while (!playing && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (!stream.playingAt() || !stream.firstByteAt()) {
            state.SkipWithError(("the stream did not start: " + failure.value_or("no sentence").toStdString()).c_str());
            break;
        }
        // The stream's times are in seconds: a gap of 0.012 gives 12 ms for the samples, and
        // SetIterationTime() takes seconds again.
        const double ms = (*stream.playingAt() - *stream.firstByteAt()) * 1000;
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000);
        stream.cancel();
        // What the event loop of the program would delete between replies.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // This makes listen_after_bind() return; without it join() would not end.
    server.stop();
    thread.join();
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    // With 50 samples the index is 50 × 95 / 100 = 47, the 48th smallest; the median is index 25.
    state.counters["p95_ms"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
    state.counters["device"] = device ? 1 : 0;
}
// Manual time reports what SetIterationTime() was given, which leaves out connecting and setting
// up.
BENCHMARK(FirstByteToAudioOut)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
