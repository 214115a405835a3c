/*
 * Opens the default microphone, converts what it delivers and hands the samples to the chunk
 * callback. start settles the format and builds the matching converter before it connects the
 * signals; after that readyRead drives read. A device error takes the capture down through stop
 * and only then reaches the ended callback, while a stop asked for by the caller reports nothing.
 */
#include "platform/recognition/qt_audio_capture.h"

#include "platform/recognition/speech_recognizer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

namespace zivo::platform {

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
    // read divides by this count, so it has to be the one the source is opened with.
    channels_ = format.channelCount();
    converter_ = std::make_unique<PcmConverter>(format.sampleRate(), channels_);
    onChunk_ = std::move(onChunk);
    onEnded_ = std::move(onEnded);
    source_ = new QAudioSource(device, format);
    QObject::connect(source_, &QAudioSource::stateChanged, &context_, [this](QAudio::State state) {
        // Only a stop caused by an error goes further; the other state changes are ignored.
        if (!source_ || state != QAudio::StoppedState || source_->error() == QAudio::NoError) return;
        // Taken out before stop, which clears onEnded_ and source_; the error text is read first
        // for the same reason.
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
    // A frame is one sample for each channel: 1920 bytes of stereo are 1920 / (2 * 2) = 480
    // frames.
    const std::size_t frames = std::size_t(bytes.size()) / (sizeof(std::int16_t) * std::size_t(channels_));
    const auto samples = converter_->convert(reinterpret_cast<const std::int16_t*>(bytes.constData()), frames);
    if (!samples.empty() && onChunk_) onChunk_(samples.data(), samples.size());
}

void QtAudioCapture::stop() {
    onChunk_ = nullptr;
    onEnded_ = nullptr;
    // Only forgotten, not deleted: the device belongs to the source that returned it.
    device_ = nullptr;
    if (source_) {
        // Disconnected before the source is stopped, so its own state change does not come back
        // into the handler.
        source_->disconnect(&context_);
        source_->stop();
        source_->deleteLater();
        source_ = nullptr;
    }
}

}  // namespace zivo::platform
