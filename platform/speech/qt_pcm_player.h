#pragma once

#include "platform/speech/pcm_player.h"

#include <QBuffer>
#include <QObject>
#include <QTimer>

class QAudioSink;

namespace zivo::platform {

// Plays through the system's default audio output with Qt Multimedia. Without
// an output device, or one that refuses the format, playing fails at once.
class QtPcmPlayer final : public PcmPlayer {
public:
    QtPcmPlayer();
    ~QtPcmPlayer() override;

    void play(std::vector<std::int16_t> samples, int sampleRate, Played played, Done done) override;
    void stop() override;

private:
    void finish(std::optional<QString> error);

    QObject context_;
    QAudioSink* sink_ = nullptr;  // deleted later: it may be inside its own signal
    QByteArray pcm_;
    QBuffer buffer_;
    QTimer progress_;
    Played played_;
    Done done_;
};

}  // namespace zivo::platform
