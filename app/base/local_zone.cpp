#include "app/base/local_zone.h"

#include <QDateTime>

#include <algorithm>

namespace zivo {

using namespace std::chrono;

LocalZone LocalZone::system() {
    return LocalZone{QTimeZone::systemTimeZone()};
}

LocalZone LocalZone::utc() {
    return LocalZone{QTimeZone::utc()};
}

LocalZone::LocalZone(const QTimeZone& zone) : zone_(zone.isValid() ? zone : QTimeZone::utc()) {
    // No transition from the first year on: one offset for every time a wall
    // clock here can show.
    const QDateTime start(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    if (!zone_.nextTransition(start).atUtc.isValid()) {
        fixedOffset_ = seconds{zone_.offsetFromUtc(start)};
    }
}

seconds LocalZone::offsetAt(Instant instant) const {
    if (fixedOffset_) {
        return *fixedOffset_;
    }
    const qint64 secs = floor<seconds>(instant).time_since_epoch().count();
    return seconds{zone_.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secs, Qt::UTC))};
}

Instant LocalZone::toInstant(LocalDateTime wall) const {
    const Microseconds w = wall.wall().time_since_epoch();
    // The offsets a day either side bracket any single change of offset.
    const seconds before = offsetAt(Instant{w - days{1}});
    const seconds after = offsetAt(Instant{w + days{1}});

    std::optional<Instant> earliest;
    for (const seconds offset : {before, after}) {
        const Instant candidate{w - offset};
        if (offsetAt(candidate) == offset && (!earliest || candidate < *earliest)) earliest = candidate;
    }
    if (earliest) return *earliest;
    // In a gap: read the wall time with the smaller (earlier) offset, which
    // lands past the change, moved forward by the length of the gap.
    return Instant{w - std::min(before, after)};
}

LocalDateTime LocalZone::fromInstant(Instant instant) const {
    return LocalDateTime{LocalDateTime::Wall{instant.time_since_epoch() + offsetAt(instant)}};
}

LocalDateTime LocalZone::resolve(LocalDateTime wall) const {
    return fromInstant(toInstant(wall));
}

LocalDateTime LocalZone::dateTime(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute, qint64 second,
                                  qint64 microsecond) const {
    return resolve(LocalDateTime::fromFields(year, month, day, hour, minute, second, microsecond));
}

LocalDateTime LocalZone::addDuration(LocalDateTime wall, Microseconds duration) const {
    return fromInstant(toInstant(wall) + duration);
}

}  // namespace zivo
