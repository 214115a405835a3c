#pragma once

#include "platform/pulse/pulse_stream.h"
#include "platform/speech/pcm_output.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <memory>

namespace zivo::platform {

// The default audio output straight from the sound server, fed as blocks
// arrive. A block counts as heard once the server reports that much played,
// read on the event loop every few milliseconds; every block counts as heard
// once the server ran out of data, or went away (nothing more will sound).
// Each start connects afresh, so a restarted server plays the next reply.
class PulsePcmOutput final : public PcmOutput {
public:
    // `device`: the server's name of the sink to play to (an echo canceller's);
    // the default output when empty or gone.
    explicit PulsePcmOutput(QByteArray device = {});
    ~PulsePcmOutput() override;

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
    std::unique_ptr<PulseStream> stream_;
    int sampleRate_ = 0;
    QByteArray pending_;  // scheduled but not yet taken by the server
    std::int64_t scheduledBytes_ = 0;
    std::deque<Block> blocks_;
    QTimer poll_;
};

}  // namespace zivo::platform
