#include "platform/recognition/qt_audio_capture.h"

#include "platform/recognition/speech_recognizer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

namespace zivo::platform {

QtAudioCapture::QtAudioCapture(VoiceProcessing* processing) : processing_(processing) {
    QObject::connect(&devices_, &QMediaDevices::audioInputsChanged, &context_, [this] { configurationChanged(false); });
}

QtAudioCapture::~QtAudioCapture() {
    stop();
}

bool QtAudioCapture::available() const {
    return !QMediaDevices::defaultAudioInput().isNull();
}

void QtAudioCapture::start(Chunk onChunk, Ended onEnded) {
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) throw RecognizerError("no microphone");
    QAudioFormat format;
    format.setSampleRate(kRecognizerSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        // Take the device's own rate and channels; only the sample type is fixed.
        format = device.preferredFormat();
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) throw RecognizerError("the microphone does not give 16-bit audio");
    }
    channels_ = format.channelCount();
    converter_ = std::make_unique<PcmConverter>(format.sampleRate(), channels_);
    onChunk_ = std::move(onChunk);
    onEnded_ = std::move(onEnded);
    source_ = new QAudioSource(device, format);
    QObject::connect(source_, &QAudioSource::stateChanged, &context_, [this](QAudio::State state) {
        if (!source_ || state != QAudio::StoppedState || source_->error() == QAudio::NoError) return;
        auto ended = std::move(onEnded_);
        const QString error = QStringLiteral("microphone error %1").arg(int(source_->error()));
        stop();
        if (ended) ended(error);
    });
    device_ = source_->start();
    if (!device_) {
        stop();
        throw RecognizerError("the microphone could not start");
    }
    QObject::connect(device_, &QIODevice::readyRead, &context_, [this] { read(); });
}

void QtAudioCapture::read() {
    if (!device_) return;
    const QByteArray bytes = device_->readAll();
    const std::size_t frames = std::size_t(bytes.size()) / (sizeof(std::int16_t) * std::size_t(channels_));
    const auto samples = converter_->convert(reinterpret_cast<const std::int16_t*>(bytes.constData()), frames);
    if (!samples.empty() && onChunk_) onChunk_(samples.data(), samples.size());
}

void QtAudioCapture::stop() {
    stopTap();
    onChunk_ = nullptr;
    onEnded_ = nullptr;
    device_ = nullptr;
    if (source_) {
        source_->disconnect(&context_);
        source_->stop();
        source_->deleteLater();
        source_ = nullptr;
    }
}

}  // namespace zivo::platform

namespace zivo::platform {

namespace {

constexpr int kSourceWaitMs = 1000;
constexpr int kSourcePollMs = 20;

// The device's own rate and channels, in floats when it gives them.
QAudioFormat tapFormatOf(const QAudioDevice& device) {
    QAudioFormat format = device.preferredFormat();
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format)) format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

}  // namespace

QAudioDevice QtAudioCapture::tapDevice() const {
    if (!voiceProcessing()) return QMediaDevices::defaultAudioInput();
    // The server announces a new source a moment after it was loaded.
    const QByteArray wanted = processing_->source();
    for (int waited = 0; waited <= kSourceWaitMs; waited += kSourcePollMs) {
        for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
            if (device.id() == wanted) return device;
        }
        QThread::msleep(kSourcePollMs);
    }
    return {};
}

AudioInputFormat QtAudioCapture::format() {
    const QAudioDevice device = tapDevice();
    if (device.isNull()) return {};
    const QAudioFormat format = tapFormatOf(device);
    return {format.sampleRate(), format.channelCount()};
}

std::optional<QString> QtAudioCapture::setVoiceProcessing(bool on) {
    if (processing_) return processing_->setWanted(on);
    if (on) return QStringLiteral("this microphone offers no echo cancellation");
    return std::nullopt;
}

void QtAudioCapture::installTap(int frames, Tap tap) {
    const std::lock_guard lock(tapLock_);
    tapFrames_ = frames;
    tap_ = std::move(tap);
}

void QtAudioCapture::removeTap() {
    const std::lock_guard lock(tapLock_);
    tap_ = nullptr;
}

void QtAudioCapture::onConfigurationChange(std::function<void()> changed) {
    changed_ = std::move(changed);
}

std::optional<QString> QtAudioCapture::start() {
    stopTap();
    const QAudioDevice device = tapDevice();
    if (device.isNull())
        return voiceProcessing() ? QStringLiteral("the echo-cancelled microphone did not appear")
                                 : QStringLiteral("no microphone");
    tapFormat_ = tapFormatOf(device);
    if (!device.isFormatSupported(tapFormat_)) return QStringLiteral("the microphone gives no format we read");
    deviceId_ = device.id();
    pending_.clear();
    tapThread_ = new QThread;
    tapThread_->setObjectName(QStringLiteral("zivo-capture"));
    tapWorker_ = new QObject;
    tapWorker_->moveToThread(tapThread_);
    tapThread_->start();
    std::optional<QString> error;
    // The source is made, started and read on the capture thread.
    QMetaObject::invokeMethod(
        tapWorker_,
        [&] {
            tapSource_ = new QAudioSource(device, tapFormat_);
            tapSource_->setBufferSize(tapFormat_.bytesForFrames(tapFrames_ * 4));
            tapDevice_ = tapSource_->start();
            if (!tapDevice_) {
                error = QStringLiteral("the microphone could not start");
                delete tapSource_;
                tapSource_ = nullptr;
                return;
            }
            QObject::connect(tapDevice_, &QIODevice::readyRead, tapSource_, [this] { readTap(); });
            QObject::connect(tapSource_, &QAudioSource::stateChanged, tapSource_, [this](QAudio::State state) {
                if (state == QAudio::StoppedState && tapSource_ && tapSource_->error() != QAudio::NoError)
                    QMetaObject::invokeMethod(
                        &context_, [this] { configurationChanged(true); }, Qt::QueuedConnection);
            });
        },
        Qt::BlockingQueuedConnection);
    if (error) stopTap();
    return error;
}

void QtAudioCapture::readTap() {
    if (!tapDevice_) return;
    pending_ += tapDevice_->readAll();
    const int channels = tapFormat_.channelCount();
    const qsizetype frameBytes = tapFormat_.bytesPerFrame();
    const std::lock_guard lock(tapLock_);
    const qsizetype bufferBytes = frameBytes * tapFrames_;
    qsizetype at = 0;
    while (frameBytes > 0 && pending_.size() - at >= bufferBytes) {
        AudioBuffer buffer;
        buffer.sampleRate = tapFormat_.sampleRate();
        buffer.channels = channels;
        buffer.frames = std::size_t(tapFrames_);
        buffer.samples.resize(std::size_t(channels) * buffer.frames);
        const char* bytes = pending_.constData() + at;
        for (std::size_t i = 0; i < buffer.frames; ++i) {
            for (int c = 0; c < channels; ++c) {
                const std::size_t index = i * std::size_t(channels) + std::size_t(c);
                buffer.samples[std::size_t(c) * buffer.frames + i] =
                    tapFormat_.sampleFormat() == QAudioFormat::Float
                        ? reinterpret_cast<const float*>(bytes)[index]
                        : float(reinterpret_cast<const std::int16_t*>(bytes)[index]) / 32768.0f;
            }
        }
        at += bufferBytes;
        if (tap_) tap_(buffer);
    }
    pending_.remove(0, at);
}

void QtAudioCapture::stopTap() {
    if (!tapThread_) return;
    QMetaObject::invokeMethod(
        tapWorker_,
        [this] {
            if (tapSource_) {
                tapSource_->stop();
                delete tapSource_;
            }
            tapSource_ = nullptr;
            tapDevice_ = nullptr;
        },
        Qt::BlockingQueuedConnection);
    tapThread_->quit();
    tapThread_->wait();
    delete tapWorker_;
    tapWorker_ = nullptr;
    delete tapThread_;
    tapThread_ = nullptr;
}

void QtAudioCapture::configurationChanged(bool failed) {
    if (!tapThread_ || !changed_) return;
    const QAudioDevice device = tapDevice();
    if (failed || device.isNull() || device.id() != deviceId_) changed_();
}

}  // namespace zivo::platform
