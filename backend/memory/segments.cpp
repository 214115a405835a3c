/*
 * Takes in heard lines and reads them back. addSegment checks the settings, lets readSegment clean
 * the body, and then in one transaction looks for a duplicate, runs the daily clean-up and inserts
 * the row. A line that is not kept is answered with a reason, while a body without text is refused
 * by exception.
 */
#include "backend/memory/segments.h"

#include <algorithm>
#include <cmath>

#include "backend/memory/heard_words.h"
#include "backend/memory/local_days.h"
#include "backend/memory/memory_settings.h"
#include "backend/memory/retention.h"
#include "backend/shell/failures.h"
#include "backend/text/case_mapping.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::memory {
namespace {

constexpr double kLatestPlausibleEpoch = 100000000000.0;
constexpr std::size_t kMaxAppChars = 80;

std::optional<double> plausibleTime(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double seconds = value.get<double>();
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(seconds > 0 && seconds < kLatestPlausibleEpoch)) return std::nullopt;
    return seconds;
}

bool truthy(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    if (value.is_string() || value.is_array() || value.is_object()) return !value.empty();
    return false;
}

nlohmann::json notSaved(const char* reason) {
    return {{"saved", false}, {"reason", reason}};
}

}  // namespace

NewSegment readSegment(const nlohmann::json& body, double now) {
    const auto text = body.find("text");
    // find() gives end() on a body that is not an object, so such a body is refused here, before
    // value() below could throw on it.
    if (text == body.end() || !text->is_string()) throw shell::Refusal::unacceptable("Send the heard text.");
    NewSegment segment;
    segment.text = text::cut(text::collapseSpaces(text->get<std::string>()), kMaxSegmentChars);
    segment.end = plausibleTime(body.value("end", nlohmann::json())).value_or(now);
    // Keeps start <= end: with end 1000, a start of 1005 becomes 1000, and so does a missing one.
    segment.start = std::min(plausibleTime(body.value("start", nlohmann::json())).value_or(segment.end), segment.end);

    const nlohmann::json confidence = body.value("confidence", nlohmann::json());
    // std::clamp would pass NaN through, hence the finite test. 1.3 becomes 1.0, while a missing
    // or unusable value stays unset.
    if (confidence.is_number() && std::isfinite(confidence.get<double>())) {
        segment.confidence = std::clamp(confidence.get<double>(), 0.0, 1.0);
    }
    const nlohmann::json app = body.value("app", nlohmann::json());
    if (app.is_string()) {
        std::string name = text::cut(text::strip(app.get<std::string>()), kMaxAppChars);
        if (!name.empty()) segment.app = std::move(name);
    }
    const nlohmann::json onDevice = body.value("on_device", nlohmann::json());
    if (!onDevice.is_null()) segment.onDevice = truthy(onDevice);
    return segment;
}

bool isDuplicate(const NewSegment& segment, std::optional<double> latestEndOfSameText) {
    // There is no upper bound, so a stored line that ends after this one counts too, as when lines
    // arrive out of order.
    return latestEndOfSameText && *latestEndOfSameText >= segment.end - kDuplicateSeconds;
}

nlohmann::json addSegment(store::Database& db, const nlohmann::json& body, double now) {
    const nlohmann::json settings = readSettings(db);
    // Comes before the body is read, so while saving is off even a body without text gets "off"
    // rather than a refusal. The boolean true alone passes, not 1 or "true".
    if (settings["enabled"] != true) return notSaved("off");
    if (paused(settings, now)) return notSaved("paused");
    const NewSegment segment = readSegment(body, now);
    if (isNoise(segment.text)) return notSaved("noise");

    store::Transaction transaction(db);
    // MAX gives one row even without a match, with a null in it, so the single step needs no
    // check.
    auto latest = db.prepare("SELECT MAX(end) AS latest FROM memory_segments WHERE text = ?1");
    latest.bindAll(segment.text);
    latest.step();
    if (isDuplicate(segment, latest.isNull("latest") ? std::nullopt : std::optional(latest.real("latest")))) {
        return notSaved("duplicate");
    }
    // The statement still stands on its row; reset ends the read before the deletes and the
    // insert.
    latest.reset();
    // Joins the transaction already open here. It runs before the insert because it may write a
    // marker row of its own, which must not come between the insert and lastInsertId.
    cleanupWithin(db, now);
    std::optional<std::int64_t> onDevice;
    if (segment.onDevice) onDevice = *segment.onDevice ? 1 : 0;
    // The day is that of the start, so a line spoken across midnight belongs to the day it began.
    db.prepare(
          "INSERT INTO memory_segments (day, text, start, end, confidence, app, on_device, reported, created) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8)")
        .bindAll(dayOf(segment.start), segment.text, segment.start, segment.end, segment.confidence, segment.app,
                 onDevice, now)
        .run();
    const std::int64_t id = db.lastInsertId();
    transaction.commit();
    return {{"saved", true}, {"id", id}};
}

nlohmann::json StoredSegment::toJson() const {
    return {{"id", id},
            {"day", day},
            {"text", text},
            {"start", start},
            {"end", end},
            {"confidence", confidence ? nlohmann::json(*confidence) : nlohmann::json()},
            {"app", app ? nlohmann::json(*app) : nlohmann::json()},
            {"on_device", onDevice ? nlohmann::json(*onDevice) : nlohmann::json()}};
}

StoredSegment StoredSegment::fromRow(const store::Statement& row) {
    StoredSegment segment;
    segment.id = row.integer("id");
    segment.day = row.text("day");
    segment.text = row.text("text");
    segment.start = row.real("start");
    segment.end = row.real("end");
    // Tested for null first, so that a missing confidence stays unset instead of being read as a
    // number.
    if (!row.isNull("confidence")) segment.confidence = row.real("confidence");
    if (!row.isNull("app")) segment.app = row.text("app");
    if (!row.isNull("on_device")) segment.onDevice = row.integer("on_device") != 0;
    return segment;
}

std::vector<StoredSegment> segmentsOfDay(store::Database& db, const std::string& day,
                                         const std::optional<std::string>& contains) {
    std::vector<StoredSegment> out;
    auto rows = db.prepare(
        "SELECT id, day, text, start, end, confidence, app, on_device FROM memory_segments "
        "WHERE day = ?1 ORDER BY start, id");
    rows.bindAll(day);
    while (rows.step()) {
        StoredSegment segment = StoredSegment::fromRow(rows);
        if (!contains || text::containsIgnoringCase(segment.text, *contains)) out.push_back(std::move(segment));
    }
    return out;
}

}  // namespace zivo::memory
