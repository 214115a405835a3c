#pragma once
// The retention rule and its once-a-day clean-up.

#include <optional>
#include <string>

#include "backend/store/database.h"

namespace zivo::memory {

// The oldest day to keep when a clean-up is due today; none when the last one
// already ran today. Retention 1 keeps only today, 7 today and six days before.
std::optional<std::string> oldestKeptDay(const std::optional<std::string>& lastCleanup, const std::string& today,
                                         int retentionDays);

// Deletes segments, items and daily model counts of days before the oldest
// kept one, at most once per local day, in a transaction of its own. Answers
// the rows deleted (segments and items).
int cleanup(store::Database& db, double now);
// The same inside a transaction the caller holds (the start-up pass).
int cleanupWithin(store::Database& db, double now);

}  // namespace zivo::memory
