#pragma once

#include "app/base/clock_time.h"
#include "app/base/local_date_time.h"

namespace zivo {
class BuddySettings;
}

namespace zivo::reminders {

// The nightly period in which ordinary reminders are held back. Minutes of the
// day decide; seconds are ignored. The start minute is inside, the end minute
// outside; a start at or after the end wraps midnight.
class QuietHours {
public:
    QuietHours() = default;
    QuietHours(bool enabled, ClockTime start, ClockTime end) : enabled_(enabled), start_(start), end_(end) {}
    static QuietHours fromSettings(const BuddySettings& settings);

    bool enabled() const { return enabled_; }
    ClockTime start() const { return start_; }
    ClockTime end() const { return end_; }

    // Switched on and start differs from end.
    bool isActive() const;
    bool contains(LocalDateTime t) const;
    // The end of the quiet period that contains t (hour and minute of `end`,
    // seconds 0), on the next day when the period wraps midnight and t is in
    // its evening part.
    LocalDateTime endOfPeriod(LocalDateTime t) const;
    // t itself for alarms (ignoreQuietHours) or outside the period, else the
    // end of the period it falls in.
    LocalDateTime adjust(LocalDateTime t, bool ignoreQuietHours) const;

    friend bool operator==(const QuietHours&, const QuietHours&) = default;

private:
    bool enabled_ = false;
    ClockTime start_{22, 0};
    ClockTime end_{7, 0};
};

}  // namespace zivo::reminders
