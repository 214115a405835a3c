// Real-time factor of the dictation recogniser: processor time spent decoding
// a flite recording of "remind me to call mum at six", divided by the length
// of the recording. Below 1 the recogniser keeps up with a microphone.
#include "platform/recognition/buffer_capture.h"
#include "platform/recognition/pcm_converter.h"
#include "platform/recognition/sphinx_decoder.h"
#include "platform/recognition/wav_file.h"
#include "testing/recognition/flite_recording.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zivo::platform;

std::vector<std::int16_t> recording() {
    QTemporaryDir dir;
    const PcmAudio audio = readWavFile(zivo::testing::fliteWav(dir));
    PcmConverter converter(audio.sampleRate, audio.channels);
    return converter.convert(audio.samples.data(), audio.samples.size() / size_t(audio.channels));
}

void RecogniserRealTimeFactor(benchmark::State& state) {
    static const std::vector<std::int16_t> samples = recording();
    static SphinxDecoder decoder;
    const double audioSeconds = double(samples.size()) / kRecognizerSampleRate;
    for (auto _ : state) {
        decoder.startUtterance();
        // In microphone-sized chunks, with the partial words read after each.
        for (std::size_t at = 0; at < samples.size(); at += BufferCapture::kChunkSamples) {
            decoder.feed(samples.data() + at, std::min(BufferCapture::kChunkSamples, samples.size() - at));
            benchmark::DoNotOptimize(decoder.hypothesis());
        }
        benchmark::DoNotOptimize(decoder.endUtterance());
    }
    state.counters["audio_s"] = audioSeconds;
    // Seconds of processor time per second of audio.
    state.counters["rtf"] = benchmark::Counter(audioSeconds * double(state.iterations()),
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(RecogniserRealTimeFactor)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(3.0);

}  // namespace
