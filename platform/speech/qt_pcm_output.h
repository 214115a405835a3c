#pragma once

#include "platform/speech/pcm_output.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>

class QAudioSink;
class QIODevice;

namespace zivo::platform {

// The default audio output through Qt Multimedia, fed as blocks arrive (the
// sink's push mode). A block counts as heard once the sink reports that much
// audio processed, read on the event loop every few milliseconds.
class QtPcmOutput final : public PcmOutput {
public:
    // `device`: the id of the output to play to (an echo canceller's sink);
    // the default output when empty or gone.
    explicit QtPcmOutput(QByteArray device = {});
    ~QtPcmOutput() override;

    bool start(int sampleRate) override;
    void schedule(std::vector<float> samples, Heard heard) override;
    void stop() override;

private:
    void pump();

    struct Block {
        std::int64_t endByte = 0;  // where the block ends in everything scheduled
        Heard heard;
    };

    QByteArray deviceId_;
    QObject context_;
    QAudioSink* sink_ = nullptr;
    QIODevice* device_ = nullptr;  // the sink's, while it runs
    int sampleRate_ = 0;
    QByteArray pending_;  // scheduled but not yet taken by the sink
    std::int64_t scheduledBytes_ = 0;
    std::deque<Block> blocks_;
    QTimer poll_;
};

}  // namespace zivo::platform
