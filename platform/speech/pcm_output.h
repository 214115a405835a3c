#pragma once

#include <functional>
#include <vector>

namespace zivo::platform {

// Plays mono float blocks one after another as they are handed over, for a
// reply that sounds while it is still arriving. `heard` comes on the event
// loop once a block has been played out.
class PcmOutput {
public:
    using Heard = std::function<void()>;

    virtual ~PcmOutput() = default;
    // Opens the output at the sample rate; false when nothing can play it.
    virtual bool start(int sampleRate) = 0;
    // Queues a block behind the ones before it.
    virtual void schedule(std::vector<float> samples, Heard heard) = 0;
    // Silences the output at once and forgets the queue; no `heard` follows.
    virtual void stop() = 0;
};

}  // namespace zivo::platform
