#pragma once

#include <QByteArray>

#include <vector>

namespace zivo::host::voice::ZivoPCM {

struct Block {
    std::vector<float> samples;
    double level = 0;  // the block's RMS, tripled and capped at 1
};

// Signed 16-bit little-endian mono PCM as floats in [-1, 1); a trailing odd
// byte is ignored.
Block floats(const QByteArray& bytes);

}  // namespace zivo::host::voice::ZivoPCM
