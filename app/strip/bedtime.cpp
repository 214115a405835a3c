/*
 * Decides whether the buddy looks sleepy; late night counts even without quiet hours.
 */
#include "app/strip/bedtime.h"

#include "app/buddy/pose/emotion_model.h"

#include <QDateTime>

namespace zivo::strip {

bool isBedtime(const BuddySettings& settings, const LocalDateTime& now) {
    if (buddy::isLateNight(QDateTime(QDate(now.year(), now.month(), now.day()), QTime(now.hour(), now.minute()))))
        return true;
    if (!settings.quietHoursEnabled()) return false;
    const int n = now.hour() * 60 + now.minute();
    const int s = settings.quietStart().minutesOfDay();
    const int e = settings.quietEnd().minutesOfDay();
    // Past midnight: 22:00 to 07:00 gives 1320 and 420, so 22:30 (1350) and 06:30 (390) both
    // count.
    if (e < s) return n >= s || n < e;
    return s <= n && n < e;
}

}  // namespace zivo::strip
