#pragma once

#include "app/buddy_stage/presence_mood.h"

namespace zivo::buddy_stage {

// The listening wave shows while the buddy waits for words or hears them.
bool presenceWaveShows(PresenceMood shownMood);

// How visible the presence's bubble and listening wave are (each 0..1), moved
// towards their targets on each frame: quick to appear, a little slower to
// go, at once with reduced motion.
struct PresenceFade {
    // Visibility a second when rising and falling.
    static constexpr double kBubbleRise = 7;
    static constexpr double kBubbleFall = 3;
    static constexpr double kWaveRise = 8;
    static constexpr double kWaveFall = 5;
    // At or below this a visibility shows nothing.
    static constexpr double kInvisible = 0.001;

    double bubble = 0;
    double wave = 0;

    // One frame of `dt` seconds towards the targets (shown or not).
    void step(double dt, bool bubbleShown, bool waveShown, bool reduceMotion);
    // Both have gone and stay gone.
    bool settled(bool bubbleShown, bool waveShown) const {
        return !bubbleShown && !waveShown && bubble == 0 && wave == 0;
    }
};

}  // namespace zivo::buddy_stage
