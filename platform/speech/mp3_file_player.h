#pragma once

#include "platform/speech/file_player.h"
#include "platform/speech/pcm_output.h"

#include <functional>
#include <memory>
#include <vector>

namespace zivo::platform {

// MP3 through libmpg123, decoded whole before it starts and played in 50 ms
// blocks on an output of its own; the meter reads the block now sounding.
class Mp3FilePlayer final : public FilePlayer {
public:
    using OutputFactory = std::function<std::unique_ptr<PcmOutput>()>;
    explicit Mp3FilePlayer(OutputFactory outputs);
    ~Mp3FilePlayer() override;

    bool play(const QByteArray& data, Handlers handlers) override;
    void stop() override;
    bool playing() const override { return output_ != nullptr; }
    std::optional<double> averagePower() const override;

private:
    void heard();

    OutputFactory outputs_;
    std::unique_ptr<PcmOutput> output_;
    std::unique_ptr<PcmOutput> retired_;
    Handlers handlers_;
    std::optional<QString> brokeOff_;
    std::vector<double> powers_;  // of each block, in decibels
    std::size_t heardBlocks_ = 0;
};

}  // namespace zivo::platform
