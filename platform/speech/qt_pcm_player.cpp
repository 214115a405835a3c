/*
 * Plays a 16-bit buffer by letting a Qt audio sink pull it from an in-memory device. A timer turns
 * the sink's processed time into progress reports, while the sink's state changes decide when
 * playing has ended or failed. Both endings pass through finish(), which tears everything down
 * before it tells the caller.
 */
#include "platform/speech/qt_pcm_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QMetaObject>

namespace zivo::platform {

namespace {
constexpr int kProgressEveryMs = 20;
}

QtPcmPlayer::QtPcmPlayer() {
    progress_.setInterval(kProgressEveryMs);
    QObject::connect(&progress_, &QTimer::timeout, &context_, [this] {
        // Whole milliseconds, rounded down: 20480 microseconds are reported as 20.
        if (sink_ && played_) played_(std::chrono::milliseconds(sink_->processedUSecs() / 1000));
    });
}

QtPcmPlayer::~QtPcmPlayer() {
    stop();
}

void QtPcmPlayer::play(std::vector<std::int16_t> samples, int sampleRate, Played played, Done done) {
    stop();
    played_ = std::move(played);
    done_ = std::move(done);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    std::optional<QString> refusal;
    if (device.isNull()) {
        refusal = QStringLiteral("no audio output");
    } else if (!device.isFormatSupported(format)) {
        refusal = QStringLiteral("the audio output does not play %1 Hz mono").arg(sampleRate);
    }
    if (refusal) {
        // Always later, like every other answer of a player.
        QMetaObject::invokeMethod(
            &context_, [this, refusal] { finish(refusal); }, Qt::QueuedConnection);
        return;
    }
    // The sink reads long after this call returns, so the bytes are copied out of the local
    // vector. One second at 22050 Hz takes 44100 bytes.
    pcm_ = QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(std::int16_t)));
    // QBuffer accepts new data only while closed, which the stop() above has seen to.
    buffer_.setData(pcm_);
    buffer_.open(QIODevice::ReadOnly);
    sink_ = new QAudioSink(device, format);
    // Connected before start(), so that a state change during starting is noticed as well.
    QObject::connect(sink_, &QAudioSink::stateChanged, &context_, [this](QAudio::State state) {
        if (!sink_) return;
        // The sink goes idle when the buffer has no more to give, which is the normal end.
        if (state == QAudio::IdleState) {
            finish(std::nullopt);
        } else if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
            finish(QStringLiteral("audio output error %1").arg(int(sink_->error())));
        }
    });
    sink_->start(&buffer_);
    progress_.start();
}

void QtPcmPlayer::finish(std::optional<QString> error) {
    // stop() clears done_, so it is taken out first; the call comes last because it may play
    // again.
    auto done = std::move(done_);
    stop();
    if (done) done(std::move(error));
}

void QtPcmPlayer::stop() {
    progress_.stop();
    played_ = nullptr;
    done_ = nullptr;
    if (sink_) {
        // Stopping the sink changes its state, and without this disconnect that signal would
        // re-enter the handler while sink_ is still set.
        sink_->disconnect(&context_);
        sink_->stop();
        sink_->deleteLater();
        sink_ = nullptr;
    }
    buffer_.close();
}

}  // namespace zivo::platform
