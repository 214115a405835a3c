#include "app/reminders/plan/nudge_times.h"

namespace zivo::reminders {

QList<NudgeTime> nudgeTimes(LocalDateTime base, bool ignoreQuietHours, LocalDateTime now, const QuietHours& quietHours,
                            const LocalZone& zone) {
    // Exact durations, not calendar time: across a change of daylight-saving
    // time a nudge still comes five real minutes after the one before, so the
    // comparison with now is made between instants too.
    const Instant baseInstant = zone.toInstant(base);
    const Instant nowInstant = zone.toInstant(now);
    QList<NudgeTime> result;
    for (int level = 1; level <= 3; ++level) {
        const Instant at = baseInstant + std::chrono::seconds{300 * level};
        const LocalDateTime wall = zone.fromInstant(at);
        if (at > nowInstant && (ignoreQuietHours || !quietHours.contains(wall))) result.append(NudgeTime{wall, level});
    }
    return result;
}

}  // namespace zivo::reminders
