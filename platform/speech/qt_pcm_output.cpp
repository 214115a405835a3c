/*
 * Pushes float samples into a Qt audio sink and reports each block once the sink has processed
 * past its end. Samples wait in a byte queue until the sink has room, and pump(), run by a timer
 * and by schedule(), moves them on and then calls the callbacks that are due. The sink and its
 * device exist only between a successful start() and stop().
 */
#include "platform/speech/qt_pcm_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace zivo::platform {

namespace {
constexpr int kPollMs = 5;
constexpr std::int64_t kBytesPerSample = sizeof(float);
}  // namespace

QtPcmOutput::QtPcmOutput(QByteArray device) : deviceId_(std::move(device)) {
    poll_.setInterval(kPollMs);
    poll_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll_, &QTimer::timeout, &context_, [this] { pump(); });
}

QtPcmOutput::~QtPcmOutput() {
    stop();
}

bool QtPcmOutput::start(int sampleRate) {
    stop();
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // The default device stays chosen when no output has the wanted id.
    if (!deviceId_.isEmpty()) {
        for (const QAudioDevice& output : QMediaDevices::audioOutputs()) {
            if (output.id() == deviceId_) device = output;
        }
    }
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    if (device.isNull() || !device.isFormatSupported(format)) return false;
    sink_ = new QAudioSink(device, format);
    device_ = sink_->start();
    // The sink already exists here, so stop() is what releases it after a failed start.
    if (!device_ || sink_->error() != QAudio::NoError) {
        stop();
        return false;
    }
    sampleRate_ = sampleRate;
    poll_.start();
    return true;
}

void QtPcmOutput::schedule(std::vector<float> samples, Heard heard) {
    if (!sink_) return;
    const auto bytes = static_cast<qsizetype>(samples.size() * sizeof(float));
    pending_.append(reinterpret_cast<const char*>(samples.data()), bytes);
    scheduledBytes_ += bytes;
    // Two blocks of 1200 samples end at bytes 4800 and 9600, which puts the queue in rising order
    // and lets pump() look only at the front.
    blocks_.push_back({scheduledBytes_, std::move(heard)});
    pump();
}

void QtPcmOutput::pump() {
    if (!sink_) return;
    if (!pending_.isEmpty()) {
        const qint64 written =
            device_->write(pending_.constData(), std::min<qint64>(pending_.size(), sink_->bytesFree()));
        // Whatever the sink did not take, or all of it after a failed write, stays queued for the
        // next tick.
        if (written > 0) pending_.remove(0, written);
    }
    // What the sink has played out, in bytes of what was scheduled; all of it
    // once the sink ran dry with nothing left to give it.
    std::int64_t played = sink_->processedUSecs() * sampleRate_ / 1000000 * kBytesPerSample;
    // An idle sink with data still pending is merely starved, so the processed time counts then:
    // 100000 microseconds at 48000 Hz are 4800 samples, or 19200 bytes.
    if (pending_.isEmpty() && sink_->state() == QAudio::IdleState) played = scheduledBytes_;
    while (!blocks_.empty() && blocks_.front().endByte <= played && sink_) {
        // The callback may call stop(), which clears blocks_ and sink_; hence the move beforehand
        // and the check of sink_ in the loop.
        Heard heard = std::move(blocks_.front().heard);
        blocks_.pop_front();
        if (heard) heard();
    }
}

void QtPcmOutput::stop() {
    poll_.stop();
    blocks_.clear();
    pending_.clear();
    scheduledBytes_ = 0;
    // Belongs to the sink, so the pointer must not outlive it.
    device_ = nullptr;
    if (sink_) {
        sink_->stop();
        sink_->deleteLater();
        sink_ = nullptr;
    }
}

}  // namespace zivo::platform
