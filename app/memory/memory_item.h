#pragma once

// A point and a heard line of Memory, as the backend sends them. Each keeps
// the backend's map unchanged and reads it leniently: a missing member or one
// of another type gives the getter's default.

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"

#include <QString>

#include <optional>
#include <vector>

namespace zivo::memory {

// Epoch seconds (with a fraction) as a local time, to the nearest millisecond.
LocalDateTime localOfEpoch(double seconds, const LocalZone& zone);
// A local time as epoch seconds: whole milliseconds, rounded down, over 1000.
double epochOf(LocalDateTime time, const LocalZone& zone);
// "YYYY-MM-DD" of the time's date.
QString dayKey(LocalDateTime time);

class MemoryItem {
public:
    explicit MemoryItem(Json data) : data_(std::move(data)) {}

    const Json& data() const { return data_; }
    qint64 id() const;
    QString text() const;
    // task, decision, date, promise, idea or info; "info" when missing.
    QString kind() const;
    // high, medium or low; "medium" when missing.
    QString importance() const;
    // open, done or removed; "open" when missing.
    QString status() const;
    bool done() const { return status() == u"done"; }
    QString quote() const;
    // The person, when named by more than white space (untrimmed).
    std::optional<QString> who() const;
    std::optional<QString> dueText() const;
    // A date alone is due at 09:00 that day; text that reads as neither a
    // date nor a date-time gives nothing (its text stays in dueText).
    std::optional<LocalDateTime> due() const;
    bool dueHasTime() const;
    // When it was heard; the epoch when missing.
    LocalDateTime heard(const LocalZone& zone) const;
    // The same in epoch seconds: what the points are ordered by.
    double heardSeconds() const;
    // The heard lines it came from.
    std::vector<qint64> sources() const;

private:
    Json data_;
};

class MemorySegment {
public:
    explicit MemorySegment(Json data) : data_(std::move(data)) {}

    const Json& data() const { return data_; }
    qint64 id() const;
    QString text() const;
    LocalDateTime start(const LocalZone& zone) const;

private:
    Json data_;
};

// The maps of a list member, in order; anything else in it is skipped, and a
// member that is no list gives none.
std::vector<MemoryItem> itemsOf(const Json& list);
std::vector<MemorySegment> segmentsOf(const Json& list);

}  // namespace zivo::memory
