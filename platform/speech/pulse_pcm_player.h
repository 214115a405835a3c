#pragma once

#include "platform/speech/pcm_player.h"
#include "platform/speech/pulse_pcm_output.h"

#include <QObject>

namespace zivo::platform {

// Plays through the sound server's default output, in blocks of 50 ms whose
// playing reports the progress. Without a server playing fails at once; once
// it is back the next buffer plays.
class PulsePcmPlayer final : public PcmPlayer {
public:
    PulsePcmPlayer() = default;
    ~PulsePcmPlayer() override;

    void play(std::vector<std::int16_t> samples, int sampleRate, Played played, Done done) override;
    void stop() override;

private:
    void finish(std::optional<QString> error);

    QObject context_;
    PulsePcmOutput output_;
    int run_ = 0;  // a stopped buffer's queued answer carries an older number
    Played played_;
    Done done_;
};

}  // namespace zivo::platform
