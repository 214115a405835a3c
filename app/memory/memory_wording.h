#pragma once

// How Memory's points are ordered, grouped, spoken, copied and made into
// reminders. Pure functions of their arguments.

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "app/memory/memory_item.h"

#include <QString>

#include <utility>
#include <vector>

namespace zivo::memory {

// The six kinds, in the order points are grouped and read.
const std::vector<QString>& memoryKinds();
// "Tasks", "Decisions", "Dates", "Promises", "Ideas"; "Good to know" for
// any other kind.
QString memoryKindTitle(const QString& kind);
// high 0, medium 1, low 2, anything else 9.
int importanceRank(const QString& importance);

using MemoryGroup = std::pair<QString, std::vector<MemoryItem>>;
// One group per kind that has points, in kind order; inside a group, open
// points first, then by importance, then earlier heard first. Points of an
// unknown kind are in no group.
std::vector<MemoryGroup> groupMemoryItems(const std::vector<MemoryItem>& items);
// The open points in speaking order: importance first, then kind.
std::vector<MemoryItem> topMemoryItems(const std::vector<MemoryItem>& items);

// "You have 2 important things. One: … Two: …" (three at most).
QString spokenMemoryItems(const std::vector<MemoryItem>& items);
// The answer to "what did we decide about …" from a `/memory/search` answer.
QString spokenSearchAnswer(const QString& query, const Json& answer, const LocalZone& zone);

// The reminder request for a point; it carries the due only while that is
// still ahead of `now`.
Json memoryReminderAction(const MemoryItem& item, LocalDateTime now);

// "HH:MM" on the 24-hour clock.
QString memoryClock(LocalDateTime time);
// "Wed 4 Mar" or "Wed 4 Mar, 15:30"; the raw text when it does not read.
QString memoryDueLabel(const MemoryItem& item);
// The plain-text report: the title, then each group with its points.
QString memoryReportText(const std::vector<MemoryItem>& items, const QString& title);

}  // namespace zivo::memory
