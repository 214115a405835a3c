/*
 * Reads points and heard lines out of the backend's JSON and converts between epoch seconds and
 * local time. itemsOf and segmentsOf wrap the maps of a list in objects, whose getters look a
 * member up anew on each call and fall back to a default instead of failing. Epoch members go
 * through epochAt, which drops unusable numbers, before localOfEpoch places them in the caller's
 * zone.
 */
#include "app/memory/memory_item.h"

#include <cmath>

namespace zivo::memory {

namespace {

qint64 wholeOr(const Json& value, qint64 fallback) {
    return json::truncatedInteger(value).value_or(fallback);
}

// The limit also keeps localOfEpoch within range: 1e11 seconds are 1e17 microseconds, which still
// fit in 64 bits.
std::optional<double> epochAt(const Json& map, const char* name) {
    const Json& value = json::member(map, name);
    if (!value.is_number()) return std::nullopt;
    const double seconds = value.get<double>();
    // Far outside any calendar the app shows: treated as missing.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e11) return std::nullopt;
    return seconds;
}

QString textOr(const Json& map, const char* name, const QString& fallback) {
    const Json& value = json::member(map, name);
    return value.is_string() ? json::toQString(value) : fallback;
}

}  // namespace

LocalDateTime localOfEpoch(double seconds, const LocalZone& zone) {
    const auto millis = std::chrono::milliseconds(std::llround(seconds * 1000.0));
    return zone.fromInstant(Instant(std::chrono::duration_cast<Microseconds>(millis)));
}

double epochOf(LocalDateTime time, const LocalZone& zone) {
    // floor rounds down before 1970 too, where a plain cast would round towards zero: -1.5 ms
    // becomes -2 ms.
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(zone.toInstant(time).time_since_epoch());
    return double(millis.count()) / 1000.0;
}

QString dayKey(LocalDateTime time) {
    return QStringLiteral("%1-%2-%3")
        .arg(time.year(), 4, 10, QLatin1Char('0'))
        .arg(time.month(), 2, 10, QLatin1Char('0'))
        .arg(time.day(), 2, 10, QLatin1Char('0'));
}

qint64 MemoryItem::id() const {
    return wholeOr(json::member(data_, "id"), 0);
}
QString MemoryItem::text() const {
    return textOr(data_, "text", {});
}
QString MemoryItem::kind() const {
    return textOr(data_, "kind", QStringLiteral("info"));
}
QString MemoryItem::importance() const {
    return textOr(data_, "importance", QStringLiteral("medium"));
}
QString MemoryItem::status() const {
    return textOr(data_, "status", QStringLiteral("open"));
}
QString MemoryItem::quote() const {
    return textOr(data_, "quote", {});
}

// A blank name counts as none, so memoryReportText prints no empty detail for it.
std::optional<QString> MemoryItem::who() const {
    const Json& value = json::member(data_, "who");
    if (!value.is_string()) return std::nullopt;
    const QString who = json::toQString(value);
    if (who.trimmed().isEmpty()) return std::nullopt;
    return who;
}

std::optional<QString> MemoryItem::dueText() const {
    const Json& value = json::member(data_, "due");
    if (!value.is_string()) return std::nullopt;
    return json::toQString(value);
}

std::optional<LocalDateTime> MemoryItem::due() const {
    const auto text = dueText();
    if (!text) return std::nullopt;
    const auto parsed = LocalDateTime::parse(*text);
    if (!parsed) return std::nullopt;
    // The length of the text decides, not the parsed value: "2025-03-07" has ten characters and
    // becomes 09:00, while a longer text keeps the time it was parsed with, even midnight.
    if (text->size() == 10) return LocalDateTime::fromDate(parsed->days(), std::chrono::hours(9));
    return parsed;
}

// Looks at the length alone, so it is also true for long text that due() can't read.
// memoryDueLabel therefore asks due() first.
bool MemoryItem::dueHasTime() const {
    const auto text = dueText();
    return text && text->size() > 10;
}

LocalDateTime MemoryItem::heard(const LocalZone& zone) const {
    return localOfEpoch(heardSeconds(), zone);
}
// A point without a usable time gives 0 and so sorts as the oldest among its equals in
// groupMemoryItems.
double MemoryItem::heardSeconds() const {
    return epochAt(data_, "heard").value_or(0.0);
}

std::vector<qint64> MemoryItem::sources() const {
    std::vector<qint64> ids;
    const Json& list = json::member(data_, "source_segment_ids");
    if (!list.is_array()) return ids;
    // Entries that give no whole number are left out, so the result can be shorter than the list.
    for (const Json& entry : list)
        if (const auto id = json::truncatedInteger(entry)) ids.push_back(*id);
    return ids;
}

qint64 MemorySegment::id() const {
    return wholeOr(json::member(data_, "id"), 0);
}
QString MemorySegment::text() const {
    return textOr(data_, "text", {});
}
LocalDateTime MemorySegment::start(const LocalZone& zone) const {
    return localOfEpoch(epochAt(data_, "start").value_or(0.0), zone);
}

std::vector<MemoryItem> itemsOf(const Json& list) {
    std::vector<MemoryItem> items;
    if (!list.is_array()) return items;
    for (const Json& entry : list)
        if (entry.is_object()) items.emplace_back(entry);
    return items;
}

std::vector<MemorySegment> segmentsOf(const Json& list) {
    std::vector<MemorySegment> segments;
    if (!list.is_array()) return segments;
    for (const Json& entry : list)
        if (entry.is_object()) segments.emplace_back(entry);
    return segments;
}

}  // namespace zivo::memory
