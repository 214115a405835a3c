#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace zivo::platform {

struct DecodedAudio {
    std::vector<float> samples;  // mono: the channels mixed down
    int sampleRate = 0;
    // Set when the data broke off: `samples` holds what came before.
    std::optional<QString> error;
};

// Decodes a whole MP3 in memory with libmpg123. Data that is not MP3 gives no
// samples and an error; a stream that turns to garbage stops there, without
// skipping ahead to the next frame that looks whole.
DecodedAudio decodeMp3(const QByteArray& data);

}  // namespace zivo::platform
