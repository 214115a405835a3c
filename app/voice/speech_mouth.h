#pragma once

namespace zivo::voice {

// What the system voice needs of the buddy's shared mouth while it speaks.
class SpeechMouth {
public:
    virtual ~SpeechMouth() = default;
    // Stops the mouth and clears its timeline.
    virtual void stop() = 0;
    // Re-anchors the mouth so that the character at this UTF-16 offset of the
    // spoken text is being said now.
    virtual void syncToChar(int offset) = 0;
};

}  // namespace zivo::voice
