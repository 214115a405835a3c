#include "app/base/local_zone.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace zivo {

using namespace std::chrono;

LocalZone LocalZone::utc() {
    return LocalZone{QTimeZone::utc()};
}

namespace {

// What is known of a zone without asking the database again.
struct ZoneFacts {
    std::optional<seconds> fixedOffset;
    std::shared_ptr<const ZoneOffsetTable> offsets;
};

// The offsets of [1900, 2100) as the database gives them, one change at a time.
std::shared_ptr<const ZoneOffsetTable> offsetTableOf(const QTimeZone& zone) {
    const QDateTime from(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime until(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC);
    std::vector<ZoneOffsetTable::Change> changes;
    qint64 knownUntil = until.toSecsSinceEpoch();
    QDateTime after = from;
    for (;;) {
        // Asked from the instant of a change itself, Qt finds nothing after
        // the last change its zone file lists, though the zone's rule goes
        // on; asked from a moment later, it follows the rule.
        const QTimeZone::OffsetData next = zone.nextTransition(after.addMSecs(1));
        if (!next.atUtc.isValid() || next.atUtc >= until) {
            break;
        }
        if (next.atUtc <= after) {
            // A database that does not move on: keep only what it has said.
            knownUntil = after.toSecsSinceEpoch() + 1;
            break;
        }
        // Offsets are kept to the second; a change within a second shows
        // from the next whole one, as the database answers for that second.
        const auto at = ceil<seconds>(milliseconds{next.atUtc.toMSecsSinceEpoch()});
        changes.push_back({at.count(), seconds{next.offsetFromUtc}});
        after = next.atUtc;
    }
    return std::make_shared<const ZoneOffsetTable>(from.toSecsSinceEpoch(), knownUntil,
                                                   seconds{zone.offsetFromUtc(from)}, std::move(changes));
}

// Asking the database costs as much as many offset look-ups, and zones are
// made often, so what it says is kept for each zone id.
ZoneFacts factsOf(const QTimeZone& zone) {
    static std::mutex mutex;
    static QHash<QByteArray, ZoneFacts> known;
    const QByteArray id = zone.id();
    const std::lock_guard lock(mutex);
    if (const auto it = known.constFind(id); it != known.cend()) {
        return *it;
    }
    ZoneFacts facts;
    const QDateTime start(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    if (!zone.nextTransition(start).atUtc.isValid()) {
        facts.fixedOffset = seconds{zone.offsetFromUtc(start)};
    } else {
        facts.offsets = offsetTableOf(zone);
    }
    known.insert(id, facts);
    return facts;
}

// The system's zone as last read. Every zone it has named is kept for the
// life of the program, since system() hands out references; a computer names
// only the few zones its user travels to.
struct SystemZone {
    std::mutex mutex;
    // The name the system gave at the last look, which may be one Qt does not
    // know: it is compared, not the zone made from it.
    QByteArray name;
    std::map<QByteArray, std::unique_ptr<const LocalZone>> named;
    std::atomic<const LocalZone*> current{nullptr};
};

SystemZone& systemZone() {
    static SystemZone zone;
    return zone;
}

}  // namespace

const LocalZone& LocalZone::system() {
    SystemZone& system = systemZone();
    if (const LocalZone* zone = system.current.load(std::memory_order_acquire)) return *zone;
    followSystemZone();
    return *system.current.load(std::memory_order_acquire);
}

bool LocalZone::followSystemZone() {
    // Qt reads TZ, and /etc/localtime again once it points elsewhere.
    const QByteArray name = QTimeZone::systemTimeZoneId();
    SystemZone& system = systemZone();
    const std::lock_guard lock(system.mutex);
    const LocalZone* before = system.current.load(std::memory_order_relaxed);
    if (before && name == system.name) return false;
    system.name = name;
    std::unique_ptr<const LocalZone>& zone = system.named[name];
    if (!zone) zone = std::make_unique<const LocalZone>(QTimeZone(name));
    system.current.store(zone.get(), std::memory_order_release);
    return before && before->id() != zone->id();
}

LocalZone::LocalZone(const QTimeZone& zone) : zone_(zone.isValid() ? zone : QTimeZone::utc()) {
    ZoneFacts facts = factsOf(zone_);
    fixedOffset_ = facts.fixedOffset;
    offsets_ = std::move(facts.offsets);
}

seconds LocalZone::offsetAt(Instant instant) const {
    if (fixedOffset_) {
        return *fixedOffset_;
    }
    const qint64 secs = floor<seconds>(instant).time_since_epoch().count();
    if (offsets_) {
        if (const std::optional<seconds> kept = offsets_->offsetAt(secs)) {
            return *kept;
        }
    }
    return seconds{zone_.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secs, Qt::UTC))};
}

Instant LocalZone::toInstant(LocalDateTime wall) const {
    const Microseconds w = wall.wall().time_since_epoch();
    if (const std::optional<seconds> later = wall.laterOffset()) return Instant{w - *later};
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
    const seconds offset = offsetAt(instant);
    const LocalDateTime::Wall wall{instant.time_since_epoch() + offset};
    if (fixedOffset_) return LocalDateTime{wall};
    // The wall time is shown twice when an earlier instant, at the offset of
    // before a change, shows it too; this one is then the later showing.
    for (const seconds other : {offsetAt(instant - days{1}), offsetAt(instant + days{1})}) {
        const Instant earlier{wall.time_since_epoch() - other};
        if (other != offset && earlier < instant && offsetAt(earlier) == other) return LocalDateTime{wall, offset};
    }
    return LocalDateTime{wall};
}

LocalDateTime LocalZone::showingAfter(LocalDateTime wall, LocalDateTime now) const {
    if (isAfter(wall, now) || wall.laterOffset()) return wall;
    const Microseconds w = wall.wall().time_since_epoch();
    const Instant nowInstant = toInstant(now);
    for (const seconds offset : {offsetAt(Instant{w - days{1}}), offsetAt(Instant{w + days{1}})}) {
        const Instant candidate{w - offset};
        if (candidate > nowInstant && offsetAt(candidate) == offset) return fromInstant(candidate);
    }
    return wall;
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
