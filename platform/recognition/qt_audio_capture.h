#pragma once

#include "platform/recognition/audio_capture.h"
#include "platform/recognition/pcm_converter.h"

#include <QObject>

#include <memory>

class QAudioSource;
class QIODevice;

namespace zivo::platform {

// The default microphone through Qt Multimedia, asked for 16 kHz mono and
// converted when the device delivers another rate or channel count.
class QtAudioCapture final : public AudioCapture {
public:
    QtAudioCapture() = default;
    ~QtAudioCapture() override;

    bool available() const override;
    void start(Chunk onChunk, Ended onEnded) override;
    void stop() override;

private:
    void read();

    QObject context_;
    QAudioSource* source_ = nullptr;  // deleted later: it may be inside its own signal
    QIODevice* device_ = nullptr;
    std::unique_ptr<PcmConverter> converter_;
    int channels_ = 1;
    Chunk onChunk_;
    Ended onEnded_;
};

}  // namespace zivo::platform
