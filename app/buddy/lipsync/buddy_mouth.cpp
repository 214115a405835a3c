/*
 * Keeps a line's place as an origin on a running stopwatch: the position is the clock less the
 * origin, so an offset or a resync only moves the origin. Each tick is a one-shot timer that arms
 * the next until stop() drops it.
 */
#include "app/buddy/lipsync/buddy_mouth.h"

#include <cmath>

namespace zivo::buddy {

std::chrono::microseconds SystemMouthStopwatch::elapsed() {
    if (!timer_.isValid()) timer_.start();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::nanoseconds(timer_.nsecsElapsed()));
}

BuddyMouth& BuddyMouth::instance() {
    static platform::QtTimerSource timers;
    static BuddyMouth* mouth = new BuddyMouth(std::make_unique<SystemMouthStopwatch>(), timers);
    return *mouth;
}

BuddyMouth::BuddyMouth(std::unique_ptr<MouthStopwatch> stopwatch, platform::TimerSource& timers, QObject* parent)
    : QObject(parent), stopwatch_(std::move(stopwatch)), timers_(timers) {}

BuddyMouth::~BuddyMouth() = default;

double BuddyMouth::clockSeconds() {
    return double(stopwatch_->elapsed().count()) / 1'000'000.0;
}

void BuddyMouth::start(LipSyncTimeline timeline, double offset) {
    // An offset that is not finite would put the line nowhere on the clock, and
    // the mouth would never fall silent by itself.
    if (!std::isfinite(offset)) offset = 0;
    timeline_ = std::move(timeline);
    // With the clock at 10 and an offset of 2, the origin is 8 and the position starts at 2.
    origin_ = clockSeconds() - offset;
    tick_.reset();
    scheduleTick();
    emit changed();
}

void BuddyMouth::stop() {
    tick_.reset();
    if (!timeline_) return;
    // Cleared before the signal, so listeners that read the shape already find silence.
    timeline_.reset();
    emit changed();
}

void BuddyMouth::syncToChar(qsizetype index) {
    if (!timeline_) return;
    origin_ = clockSeconds() - timeline_->timeOfChar(index);
}

double BuddyMouth::position() {
    return timeline_ ? clockSeconds() - origin_ : 0;
}

std::optional<MouthShape> BuddyMouth::shapeNow() {
    if (!timeline_) return std::nullopt;
    return timeline_->at(position());
}

void BuddyMouth::scheduleTick() {
    tick_ = timers_.start(kTick, [this] { onTick(); });
}

void BuddyMouth::onTick() {
    if (timeline_ && position() > timeline_->total() + kLinger) {
        // stop() emits changed() itself, hence the return.
        stop();
        return;
    }
    // Armed before the signal, so a listener that calls stop() also drops this tick.
    scheduleTick();
    emit changed();
}

}  // namespace zivo::buddy
