#pragma once

#include "platform/speech/pcm_output.h"

#include <memory>

namespace zivo::platform {

// An output without a sound card: it keeps the blocks handed to it, and the
// test says when the next one has been heard.
class FakePcmOutput final : public PcmOutput {
public:
    struct State {
        bool refuse = false;      // start() fails, as with no audio device
        std::vector<int> starts;  // the sample rates asked for
        std::vector<std::vector<float>> blocks;
        std::vector<Heard> heard;  // of the blocks not yet heard, in order
        int stops = 0;

        // The oldest block waiting is heard; false when none waits.
        bool hearNext() {
            if (heard.empty()) return false;
            Heard next = std::move(heard.front());
            heard.erase(heard.begin());
            if (next) next();
            return true;
        }
    };

    explicit FakePcmOutput(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool start(int sampleRate) override {
        state_->starts.push_back(sampleRate);
        return !state_->refuse;
    }
    void schedule(std::vector<float> samples, Heard heard) override {
        state_->blocks.push_back(std::move(samples));
        state_->heard.push_back(std::move(heard));
    }
    void stop() override {
        ++state_->stops;
        // The callbacks stay: a late one must find the stream done.
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace zivo::platform
