#pragma once

#include "app/buddy/lipsync/lip_sync_timeline.h"
#include "app/buddy/model/mouth_shape.h"
#include "platform/timers/one_shot_timer.h"

#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace zivo::buddy {

// The mouth's own clock: a stopwatch that is never reset.
class MouthStopwatch {
public:
    virtual ~MouthStopwatch() = default;
    virtual std::chrono::microseconds elapsed() = 0;
};

// A monotonic stopwatch, started when first read.
class SystemMouthStopwatch final : public MouthStopwatch {
public:
    std::chrono::microseconds elapsed() override;

private:
    QElapsedTimer timer_;
};

// The one shared mouth that every drawn buddy reads while it speaks. While a
// line plays it ticks every 33 ms and notifies `changed` on each tick, so that
// painters repaint without clocks of their own; half a second after the line's
// end it falls silent by itself. Everything runs on the event loop's thread.
class BuddyMouth final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kTick{33};
    // How long past the end of its line the mouth keeps speaking.
    static constexpr double kLinger = 0.5;

    // The app's mouth, created on first use and never released.
    static BuddyMouth& instance();

    BuddyMouth(std::unique_ptr<MouthStopwatch> stopwatch, platform::TimerSource& timers, QObject* parent = nullptr);
    ~BuddyMouth() override;

    // Speaks `timeline`, `offset` seconds of it counting as already spoken;
    // replaces any line being spoken.
    void start(LipSyncTimeline timeline, double offset = 0);
    // Falls silent; tells listeners only when a line was playing.
    void stop();
    // Moves the line so that the character at `index` starts now.
    void syncToChar(qsizetype index);

    // Seconds into the line; 0 while silent.
    double position();
    // The mouth to draw now; none while silent.
    std::optional<MouthShape> shapeNow();
    // The line being spoken; none while silent.
    const std::optional<LipSyncTimeline>& timeline() const { return timeline_; }

signals:
    void changed();

private:
    double clockSeconds();
    void scheduleTick();
    void onTick();

    std::unique_ptr<MouthStopwatch> stopwatch_;
    platform::TimerSource& timers_;
    std::optional<LipSyncTimeline> timeline_;
    double origin_ = 0;
    std::unique_ptr<platform::OneShotTimer> tick_;
};

}  // namespace zivo::buddy
