#pragma once

#include "platform/speech/pcm_player.h"

namespace zivo::platform {

// A player without a sound card: the test says how far playing has got and
// when it is done.
class FakePcmPlayer final : public PcmPlayer {
public:
    struct State {
        std::vector<std::int16_t> samples;
        int sampleRate = 0;
        Played played;
        Done done;
        int plays = 0;
        int stops = 0;
    };

    // The state outlives the player, which its owner may take.
    explicit FakePcmPlayer(std::shared_ptr<State> state) : state_(std::move(state)) {}

    void play(std::vector<std::int16_t> samples, int sampleRate, Played played, Done done) override {
        state_->samples = std::move(samples);
        state_->sampleRate = sampleRate;
        state_->played = std::move(played);
        state_->done = std::move(done);
        ++state_->plays;
    }
    void stop() override {
        state_->played = nullptr;
        state_->done = nullptr;
        ++state_->stops;
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace zivo::platform
