#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zivo::speech {

inline constexpr std::size_t kMaxPcmChunk = 8192;

// Cuts the service's PCM pieces into chunks a player can take as they are:
// each a whole number of 16-bit samples and at most 8192 bytes. A trailing
// odd byte is held back and starts the next chunk.
class WholeSamples {
public:
    using Emit = std::function<bool(std::string_view chunk)>;

    // Passes on every complete chunk of `piece`; false as soon as `emit` does.
    bool push(std::string_view piece, const Emit& emit);

private:
    std::string pending_;
};

}  // namespace zivo::speech
