/*
 * Finds the first day still kept and deletes older rows, using the `last_cleanup` marker to make
 * further calls on the same day do nothing.
 */
#include "backend/memory/retention.h"

#include "backend/memory/local_days.h"
#include "backend/memory/memory_settings.h"

namespace zivo::memory {

std::optional<std::string> oldestKeptDay(const std::optional<std::string>& lastCleanup, const std::string& today,
                                         int retentionDays) {
    if (lastCleanup == today) return std::nullopt;
    // With 7 on 2024-05-10 this gives 2024-05-04, and the DELETEs use `<`, so that day stays.
    return daysBefore(today, retentionDays - 1);
}

int cleanup(store::Database& db, double now) {
    store::Transaction transaction(db);
    const int deleted = cleanupWithin(db, now);
    transaction.commit();
    return deleted;
}

int cleanupWithin(store::Database& db, double now) {
    const std::string today = dayOf(now);
    const auto last = readMarker(db, "last_cleanup");
    const std::optional<std::string> lastDay =
        last && last->is_string() ? std::optional<std::string>(last->get<std::string>()) : std::nullopt;
    const auto oldest = oldestKeptDay(lastDay, today, readSettings(db)["retention_days"].get<int>());
    if (!oldest) return 0;
    // Compares text, which follows date order as long as days are written YYYY-MM-DD.
    db.run("DELETE FROM memory_segments WHERE day < ?1", *oldest);
    int deleted = db.changes();
    db.run("DELETE FROM memory_items WHERE day < ?1", *oldest);
    deleted += db.changes();
    db.run("DELETE FROM memory_ai WHERE day < ?1", *oldest);
    // Written in the same transaction as the deletes, so marker and rows change together.
    writeMarker(db, "last_cleanup", today);
    return deleted;
}

}  // namespace zivo::memory
