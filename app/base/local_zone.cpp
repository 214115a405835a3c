#include "app/base/local_zone.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <mutex>

namespace zivo {

using namespace std::chrono;

LocalZone LocalZone::system() {
    return LocalZone{QTimeZone::systemTimeZone()};
}

LocalZone LocalZone::utc() {
    return LocalZone{QTimeZone::utc()};
}

namespace {

// The one offset of a zone without any transition from the first year on,
// else nothing. Asking the database costs as much as many offset look-ups,
// and zones are made often (one per call that takes the system's), so the
// answer is kept for each zone id.
std::optional<seconds> fixedOffsetOf(const QTimeZone& zone) {
    static std::mutex mutex;
    static QHash<QByteArray, std::optional<seconds>> known;
    const QByteArray id = zone.id();
    const std::lock_guard lock(mutex);
    if (const auto it = known.constFind(id); it != known.cend()) {
        return *it;
    }
    const QDateTime start(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    std::optional<seconds> offset;
    if (!zone.nextTransition(start).atUtc.isValid()) {
        offset = seconds{zone.offsetFromUtc(start)};
    }
    known.insert(id, offset);
    return offset;
}

}  // namespace

LocalZone::LocalZone(const QTimeZone& zone)
    : zone_(zone.isValid() ? zone : QTimeZone::utc()), fixedOffset_(fixedOffsetOf(zone_)) {}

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
