/*
 * Applies a one-time change of stored preferences, guarded by a marker in the same store.
 */
#include "app/home/preference_migrations.h"

namespace zivo::home {

QCoro::Task<void> migratePreferences(assistant::Preferences& preferences) {
    const QString upgraded = QStringLiteral("natural_voice_upgrade");
    // Only a stored true skips the change; a missing or false marker lets it run.
    if (preferences.boolValue(upgraded) == true) co_return;
    co_await preferences.setBool(QStringLiteral("speak_replies"), true);
    // Written last: if the run stops before this, the next start repeats the change, which does no
    // harm.
    co_await preferences.setBool(upgraded, true);
}

}  // namespace zivo::home
