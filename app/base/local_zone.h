#pragma once

#include "app/base/local_date_time.h"
#include "app/base/zone_offset_table.h"

#include <QByteArray>
#include <QTimeZone>

#include <chrono>
#include <memory>
#include <optional>

namespace zivo {

// The zone that turns wall times into instants and back. The system zone (which
// honours TZ) is the default everywhere; tests and callers that need another
// zone pass one in. Stored wall times mean the time where the user is, so the
// app follows the system's zone when it changes (see followSystemZone).
//
// Daylight-saving policy, when a wall time becomes an instant:
//  - a wall time in a spring-forward gap does not exist; it is moved forward by
//    the length of the gap (01:30 on a day that jumps from 01:00 to 02:00
//    becomes 02:30) for that instant only, the wall time itself is kept;
//  - a wall time in an autumn overlap exists twice; the earlier instant is
//    used, unless the wall time carries the offset of the later showing, as
//    every wall time made from the later instant (fromInstant) does.
// The conversion is done here from the zone's offsets, not left to QDateTime,
// so that the policy holds whatever the Qt version does with such times.
//
// The offsets of the years 1900 to 2099 are read from the database once per
// zone and kept, shared by every LocalZone of that zone and safe to read from
// any thread; only instants outside those years ask the database again.
class LocalZone {
public:
    // The system's zone as it was last read: the first time it is asked for,
    // and again at each followSystemZone. UTC when the system names no zone Qt
    // knows. The reference stays valid for as long as the program runs, so a
    // caller keeps the zone it was given even after the system's changes.
    static const LocalZone& system();
    // Reads the zone the system names now (TZ, else /etc/localtime), and makes
    // it the one system() gives; whether it differs from the one given before.
    // Costs one look at the system's zone name when nothing changed.
    static bool followSystemZone();
    static LocalZone utc();

    // An invalid zone (an identifier the database does not know) gives UTC.
    explicit LocalZone(const QTimeZone& zone);

    QByteArray id() const { return zone_.id(); }
    const QTimeZone& timeZone() const { return zone_; }

    std::chrono::seconds offsetAt(Instant instant) const;

    Instant toInstant(LocalDateTime wall) const;
    LocalDateTime fromInstant(Instant instant) const;

    // The wall time as the zone shows it: unchanged unless it lies in a gap.
    LocalDateTime resolve(LocalDateTime wall) const;

    // The showing of `wall` still ahead of `now`: on the night the clocks go
    // back, a wall time whose first showing has passed and whose second has
    // not is its second showing (said at the first 01:30, "01:15" is the
    // coming one); otherwise `wall` itself.
    LocalDateTime showingAfter(LocalDateTime wall, LocalDateTime now) const;

    // Whether `a` comes after `b` in real time. Wall-clock order differs from
    // it inside a gap and across an overlap.
    bool isAfter(LocalDateTime a, LocalDateTime b) const { return toInstant(a) > toInstant(b); }

    // A wall time built from calendar fields (overflow rolls over), resolved.
    LocalDateTime dateTime(qint64 year, qint64 month, qint64 day, qint64 hour = 0, qint64 minute = 0, qint64 second = 0,
                           qint64 microsecond = 0) const;

    // Adds an exact duration (not calendar time): across a change of offset the
    // wall-clock result differs from the plain sum.
    LocalDateTime addDuration(LocalDateTime wall, Microseconds duration) const;

private:
    QTimeZone zone_;
    // The one offset of a zone that never changes offset (UTC and its kin),
    // so that its arithmetic skips the time-zone database.
    std::optional<std::chrono::seconds> fixedOffset_;
    // Any other zone's offsets over the years kept.
    std::shared_ptr<const ZoneOffsetTable> offsets_;
};

// `zone`, or without one the system's zone as it is now: what a component
// given no zone follows.
inline const LocalZone& zoneOrSystem(const std::optional<LocalZone>& zone) {
    return zone ? *zone : LocalZone::system();
}

}  // namespace zivo
