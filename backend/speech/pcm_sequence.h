#pragma once

#include <memory>
#include <optional>
#include <string>

namespace zivo::speech {

// A lazy sequence of PCM chunks, each a whole number of 16-bit samples.
// `next` waits for the next chunk and answers nothing at the end. Dropping the
// sequence before its end means its reader went away: whatever produces the
// audio stops.
class PcmSequence {
public:
    virtual ~PcmSequence() = default;
    virtual std::optional<std::string> next() = 0;
};

// A cached PCM file, handed out in slices of 16384 bytes.
std::unique_ptr<PcmSequence> slicedPcm(std::string audio);

}  // namespace zivo::speech
