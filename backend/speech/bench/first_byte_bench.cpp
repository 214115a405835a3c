// How long the proxy holds the first audio: from the moment the voice service
// writes its first PCM byte to the moment the client reads the first byte of
// /speech/stream, through the real program. Not run by CTest.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "testing/backend/backend_process.h"
#include "testing/backend/fake_voice_service.h"

namespace {

using Clock = std::chrono::steady_clock;
using zivo::speech::testing::FakeVoiceService;

void FirstPcmByteThroughTheProxy(benchmark::State& state) {
    FakeVoiceService fake;
    std::atomic<Clock::rep> serviceFirst{0};
    // A second of audio in pieces, the first after a short think, as the service does.
    fake.answer(FakeVoiceService::Kind::pcm,
                FakeVoiceService::Answer{
                    .contentType = "audio/pcm",
                    .pieces = std::vector<std::string>(6, std::string(8000, '\x01')),
                    .pause = std::chrono::milliseconds(2),
                    .beforeFirstPiece = [&] { serviceFirst = Clock::now().time_since_epoch().count(); },
                });
    zivo::testing::BackendProcess::Options options;
    options.environment = {{"ZIVO_TEST_ELEVENLABS_BASE", fake.base()}, {"ELEVENLABS_API_KEY", "bench-key"}};
    zivo::testing::BackendProcess backend(options);

    std::vector<double> micros;
    int n = 0;
    for (auto _ : state) {
        // A new text each time, so nothing comes from the cache.
        const std::string body = R"({"text":"Benchmark sentence )" + std::to_string(n++) + R"("})";
        httplib::Client client("127.0.0.1", backend.port());
        Clock::rep clientFirst = 0;
        httplib::Request request;
        request.method = "POST";
        request.path = "/speech/stream";
        request.body = body;
        request.set_header("Content-Type", "application/json");
        request.content_receiver = [&](const char*, size_t, uint64_t, uint64_t) {
            if (clientFirst == 0) clientFirst = Clock::now().time_since_epoch().count();
            return true;
        };
        httplib::Response response;
        httplib::Error error = httplib::Error::Success;
        if (!client.send(request, response, error) || response.status != 200) {
            state.SkipWithError("the proxy did not stream");
            break;
        }
        const double us = double(Clock::duration(clientFirst - serviceFirst.load()).count()) * Clock::period::num /
                          Clock::period::den * 1e6;
        micros.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}
BENCHMARK(FirstPcmByteThroughTheProxy)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
