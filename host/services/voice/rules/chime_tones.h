#pragma once

#include <cstdint>
#include <vector>

namespace zivo::host::voice {

// The chime's own short tones as 16-bit mono samples at `sampleRate`, at a
// volume of 0.35: a bright rising pop for success (about 0.12 s), a low
// falling buzz for failure (about 0.35 s).
std::vector<std::int16_t> chimeTone(bool success, int sampleRate);

}  // namespace zivo::host::voice
