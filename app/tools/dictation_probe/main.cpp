// dictation-probe WAV-FILE: the file (16 kHz mono, or converted) fed through
// the dictation recogniser as the microphone would feed it; prints the final
// words, the partial words in order and how fast the recogniser was.
#include "app/base/json_value.h"
#include "app/tools/probe/probe_command.h"
#include "platform/recognition/buffer_capture.h"
#include "platform/recognition/pcm_converter.h"
#include "platform/recognition/pocketsphinx_recognizer.h"
#include "platform/recognition/wav_file.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTimer>

#include <ctime>
#include <exception>

namespace {

using namespace zivo;
using probe::fail;
using probe::printJson;

// std::clock() counts the processor time of the process, so time spent waiting for events is left
// out. Its starting point has no meaning; use the difference of two readings.
double processorSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// What one recognition leaves behind for main. The handlers write to it through references, so it
// has to live until the event loop has ended.
struct Run {
    Json partials = Json::array();
    QString text;
    double cpuSeconds = 0;
    std::optional<QString> error;
    bool done = false;
};

// Started without being awaited, so both arguments must outlive the coroutine. Main keeps them on
// its stack around app.exec().
QCoro::Task<void> recognise(platform::PocketSphinxRecognizer& recognizer, Run& run) {
    try {
        // The model loads once per process; it is not part of the recognising.
        // The handlers are named, not temporaries in the co_await: GCC 12
        // destroys a lambda temporary there twice.
        platform::SpeechRecognizer::ErrorHandler onError = [&run](const platform::RecognitionError& e) {
            run.error = e.message;
        };
        platform::SpeechRecognizer::StatusHandler onStatus = [&run](const QString& status) {
            // The one place that marks the run as finished. Main takes anything else for a
            // failure, even if some words have arrived.
            if (status == QLatin1String(platform::kStatusDone)) {
                run.done = true;
                QCoreApplication::quit();
            }
        };
        co_await recognizer.initialize(std::move(onError), std::move(onStatus));
        const double started = processorSeconds();
        // `started` is copied into the handler, which therefore does not depend on this
        // coroutine's frame when a result arrives.
        platform::SpeechRecognizer::ResultHandler onResult = [&run,
                                                              started](const platform::RecognitionResult& result) {
            if (result.isFinal) {
                run.text = result.words;
                run.cpuSeconds = processorSeconds() - started;
            } else {
                run.partials.push_back(json::fromQString(result.words));
            }
        };
        co_await recognizer.listen({}, std::move(onResult));
    } catch (const std::exception& e) {
        // Nobody awaits this task, so main's own catch would not see the exception. The message is
        // kept for main, and quit() ends a loop that would otherwise wait for a done status that
        // may not come.
        run.error = QString::fromUtf8(e.what());
        QCoreApplication::quit();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return fail(QStringLiteral("usage: dictation-probe WAV-FILE"));
    try {
        const platform::PcmAudio audio = platform::readWavFile(QString::fromLocal8Bit(argv[1]));
        platform::PcmConverter converter(audio.sampleRate, audio.channels);
        // The samples are interleaved, so dividing by the channels gives frames: 88200 stereo
        // samples are 44100 frames. A channel count of 0 has to be refused before this line.
        auto samples = converter.convert(audio.samples.data(), audio.samples.size() / size_t(audio.channels));
        // Has to be read before the next statement moves the samples away. It counts converted
        // samples, so the length does not depend on the rate of the file.
        const double audioSeconds = double(samples.size()) / platform::kRecognizerSampleRate;
        platform::PocketSphinxRecognizer recognizer(std::make_unique<platform::BufferCapture>(std::move(samples)));
        Run run;
        // Starts the work from inside the running loop. A quit() called before exec() has no
        // effect, so a failure during an earlier start would leave the loop running for good.
        QTimer::singleShot(0, [&] { recognise(recognizer, run); });
        app.exec();
        if (!run.done) return fail(run.error.value_or(QStringLiteral("the recogniser did not finish")));
        // A real-time factor below 1 is faster than speech: 0.5 s of processor time for 2 s of
        // audio gives 0.25. A file without samples gives 0 instead of a division by zero.
        printJson({{"text", json::fromQString(run.text)},
                   {"partials", run.partials},
                   {"audioSeconds", audioSeconds},
                   {"cpuSeconds", run.cpuSeconds},
                   {"realTimeFactor", audioSeconds > 0 ? run.cpuSeconds / audioSeconds : 0.0}});
        return 0;
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
