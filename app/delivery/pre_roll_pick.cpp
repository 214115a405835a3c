#include "app/delivery/pre_roll_pick.h"

#include "app/desktop/menu_reminder.h"

namespace zivo::delivery {

QString preRollKey(const reminders::Reminder& reminder, const LocalZone& zone) {
    return reminder.id() + u'@' + QString::number(desktop::epochMilliseconds(reminder.effectiveTime(), zone));
}

PreRollPlan planPreRoll(const QList<reminders::Reminder>& reminders, Instant now, const LocalZone& zone,
                        const QSet<QString>& done) {
    const reminders::Reminder* best = nullptr;
    Instant bestAt{};
    for (const reminders::Reminder& r : reminders) {
        if (r.completedAt()) continue;
        if (done.contains(preRollKey(r, zone))) continue;
        const Instant at = zone.toInstant(r.effectiveTime());
        // This also skips every reminder already due.
        if (at - now < kPreRollShortestNotice) continue;
        if (best == nullptr || at < bestAt) {
            best = &r;
            bestAt = at;
        }
    }
    if (best == nullptr) return std::monostate{};
    const Microseconds delay = bestAt - now - kPreRollLead;
    // A timer so far ahead would miss a change of the clock or a sleep; look
    // again from nearer.
    if (delay > kPreRollHorizon) return PreRollLookAgain{kPreRollHorizon};
    return PreRollPick{best->id(), preRollKey(*best, zone), std::max(delay, Microseconds{0})};
}

}  // namespace zivo::delivery
