#pragma once

#include "platform/recognition/audio_capture.h"
#include "platform/recognition/audio_input.h"
#include "platform/recognition/pcm_converter.h"
#include "platform/recognition/voice_processing.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QMediaDevices>
#include <QObject>
#include <QThread>

#include <memory>
#include <mutex>

class QAudioSource;
class QIODevice;

namespace zivo::platform {

// The default microphone through Qt Multimedia. For dictation it is asked
// for 16 kHz mono and converted when the device delivers another rate or
// channel count; for the host's listening it is an input with a tap that
// receives the device's own rate and channels as float buffers of a fixed
// size on a capture thread of its own, and reports a change of the default
// device (or its loss) as a configuration change. One instance serves one of
// the two at a time; stop() ends either. With an echo canceller the
// listening input reads its source while it is active.
class QtAudioCapture final : public AudioCapture, public AudioInput {
public:
    explicit QtAudioCapture(VoiceProcessing* processing = nullptr);
    ~QtAudioCapture() override;

    bool available() const override;
    void start(Chunk onChunk, Ended onEnded) override;
    void stop() override;

    AudioInputFormat format() override;
    bool voiceProcessing() const override { return processing_ && processing_->active(); }
    std::optional<QString> setVoiceProcessing(bool on) override;
    void installTap(int frames, Tap tap) override;
    void removeTap() override;
    std::optional<QString> start() override;
    void reset() override {}
    bool running() const override { return tapThread_ != nullptr; }
    void onConfigurationChange(std::function<void()> changed) override;

private:
    // The listening input's device: the echo canceller's source while it is
    // active (null when it never appears), else the default microphone.
    QAudioDevice tapDevice() const;
    void read();
    // Capture thread: the tap's share of the bytes read.
    void readTap();
    void stopTap();
    // The default device changed, or capture failed.
    void configurationChanged(bool failed);

    VoiceProcessing* processing_;
    QObject context_;
    QAudioSource* source_ = nullptr;  // deleted later: it may be inside its own signal
    QIODevice* device_ = nullptr;
    std::unique_ptr<PcmConverter> converter_;
    int channels_ = 1;
    Chunk onChunk_;
    Ended onEnded_;

    // The listening input.
    std::mutex tapLock_;
    Tap tap_;
    int tapFrames_ = 1024;
    QThread* tapThread_ = nullptr;
    QObject* tapWorker_ = nullptr;       // lives on tapThread_
    QAudioSource* tapSource_ = nullptr;  // lives on tapThread_
    QIODevice* tapDevice_ = nullptr;
    QAudioFormat tapFormat_;
    QByteArray pending_;  // bytes short of a whole buffer
    QByteArray deviceId_;
    QMediaDevices devices_;
    std::function<void()> changed_;
};

}  // namespace zivo::platform
