/*
 * Moves the visibilities of bubble and wave in a straight line towards 0 or 1, frame by frame,
 * each at its own speed.
 */
#include "app/buddy_stage/presence_fade.h"

#include <algorithm>

namespace zivo::buddy_stage {

namespace {

double towards(double value, double target, double dt, double rise, double fall) {
    // min and max stop at the target, so a long frame cannot overshoot. A bubble rising at 7 a
    // second is full after about 0.14 s. A fall ends at exactly 0, which settled() compares with.
    const double moved = target > value ? std::min(target, value + rise * dt) : std::max(target, value - fall * dt);
    // A fading visibility that shows nothing any more is gone.
    return target == 0 && moved <= PresenceFade::kInvisible ? 0 : moved;
}

}  // namespace

bool presenceWaveShows(PresenceMood shownMood) {
    return shownMood == PresenceMood::listening || shownMood == PresenceMood::hearing ||
           shownMood == PresenceMood::goOn;
}

void PresenceFade::step(double dt, bool bubbleShown, bool waveShown, bool reduceMotion) {
    const double bubbleTarget = bubbleShown ? 1 : 0;
    const double waveTarget = waveShown ? 1 : 0;
    if (reduceMotion) {
        bubble = bubbleTarget;
        wave = waveTarget;
        return;
    }
    bubble = towards(bubble, bubbleTarget, dt, kBubbleRise, kBubbleFall);
    wave = towards(wave, waveTarget, dt, kWaveRise, kWaveFall);
}

}  // namespace zivo::buddy_stage
