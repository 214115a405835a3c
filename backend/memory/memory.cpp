/*
 * Runs the report that turns saved segments into points, and gathers the counts and settings the
 * app shows. A report takes the unreported segments batch by batch: it checks the daily cap, asks
 * the model, counts the call, then merges the answer into the day's items. Each batch is stored in
 * its own transaction together with its `reported` marks, so an early stop keeps the finished
 * batches and leaves the others for a later report. The model client is shared between requests
 * under a lock, while the database connection comes from the caller.
 */
#include "backend/memory/memory.h"

#include <map>
#include <optional>
#include <set>

#include "backend/memory/items.h"
#include "backend/memory/local_days.h"
#include "backend/memory/memory_settings.h"
#include "backend/memory/report_answer.h"
#include "backend/memory/report_batches.h"
#include "backend/memory/report_merge.h"
#include "backend/memory/report_request.h"
#include "backend/memory/retention.h"
#include "backend/text/json.h"

namespace zivo::memory {
namespace {

std::vector<PendingSegment> unreportedSegments(store::Database& db) {
    std::vector<PendingSegment> pending;
    auto rows = db.prepare("SELECT id, day, text, start FROM memory_segments WHERE reported = 0 ORDER BY start, id");
    while (rows.step()) {
        pending.push_back(PendingSegment{rows.integer("id"), rows.text("day"), rows.text("text"), rows.real("start")});
    }
    return pending;
}

// `sql` answers one row with the column `n`; `day` binds to ?1 when given.
int countOf(store::Database& db, const char* sql, const std::optional<std::string>& day = std::nullopt) {
    auto row = db.prepare(sql);
    if (day) row.bindAll(*day);
    return row.step() ? static_cast<int>(row.integer("n")) : 0;
}

nlohmann::json stopped(const char* reason) {
    return {{"ran", false}, {"reason", reason}};
}

// Opens no transaction itself; the caller wraps it so that the items and the `reported` marks are
// stored together.
void storeMerge(store::Database& db, const MergeResult& merged, double now) {
    for (std::size_t i = 0; i < merged.candidates.size(); ++i) {
        // `changed` runs parallel to `candidates`, so untouched items keep their `updated` time.
        if (!merged.changed[i]) continue;
        const StoredItem& item = merged.candidates[i];
        const std::string sources = text::dumpJson(nlohmann::json(item.sources));
        // Id 0 is the default of a `StoredItem` and marks one that has no row yet. An update
        // leaves day, kind, text, `heard` and status as they were, so the user's own status choice
        // survives a merge.
        if (item.id != 0) {
            db.prepare(
                  "UPDATE memory_items SET who = ?1, due = ?2, importance = ?3, sources = ?4, quote = ?5, "
                  "updated = ?6 WHERE id = ?7")
                .bindAll(item.who, item.due, item.importance, sources, item.quote, now, item.id)
                .run();
        } else {
            // ?10 is used twice, so a new item starts with equal `created` and `updated` times.
            db.prepare(
                  "INSERT INTO memory_items (day, kind, text, who, due, importance, quote, sources, heard, status, "
                  "created, updated) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 'open', ?10, ?10)")
                .bindAll(item.day, item.kind, item.text, item.who, item.due, item.importance, item.quote, sources,
                         item.heard, now)
                .run();
        }
    }
}

}  // namespace

Memory::Memory(ReportModelFactory factory, UsageRecorder recordUsage)
    : factory_(std::move(factory)), recordUsage_(std::move(recordUsage)) {}

std::shared_ptr<ReportModel> Memory::client() {
    std::lock_guard guard(lock_);
    // The lock keeps two requests from each making a client. A null result is not kept, so the
    // factory is asked again next time; a client once made stays for the life of this object. The
    // returned pointer is a copy, so the slow model call runs without the lock.
    if (!client_ && factory_) client_ = factory_();
    return client_;
}

bool Memory::aiReady() {
    return client() != nullptr;
}

nlohmann::json Memory::report(store::Database& db, double now) {
    const std::vector<PendingSegment> pending = unreportedSegments(db);
    // `readSettings` starts from the defaults, so the keys looked up below exist; a const lookup
    // of a missing key would be undefined.
    const nlohmann::json settings = readSettings(db);
    if (pending.empty()) return stopped("nothing_new");
    // A pause is not looked at here: it does not hold back a report on segments already saved.
    if (settings["enabled"] != true) return stopped("off");
    if (settings["use_ai"] != true) return stopped("ai_off");
    const auto model = client();
    if (!model) return stopped("no_key");

    const int cap = settings["ai_daily_cap"].get<int>();
    nlohmann::json answer = {{"calls", 0}, {"added", 0}, {"updated", 0}};
    int calls = 0;
    for (const Batch& batch : makeBatches(pending)) {
        // The count is read again for each batch because the last round raised it. With a cap of
        // 60 and 59 calls used, the first batch runs and the second stops with "cap".
        if (aiUsedToday(db, now) >= cap) {
            answer["reason"] = "cap";
            break;
        }
        // Read afresh for each batch, since the one before may have added items to the same day.
        // The list is in listing order, so cutting it drops the items ranked last.
        std::vector<StoredItem> earlier = itemsOfDay(db, batch.day);
        if (earlier.size() > kMaxEarlierItems) earlier.resize(kMaxEarlierItems);

        ModelAnswer reply;
        try {
            // If this throws, the call is not counted and the batch stays unreported.
            reply = model->respond(reportRequestBody(reportInput(batch, earlier)));
        } catch (const std::exception&) {
            answer["reason"] = "ai_failed";
            break;
        }
        // The service answered, so the call is paid for: it counts against the
        // cap and its usage is kept even when the answer is unusable.
        ++calls;
        {
            // Committed before the answer is read, so no later failure in this round can undo the
            // count.
            store::Transaction transaction(db);
            db.run(
                "INSERT INTO memory_ai (day, count) VALUES (?1, 1) "
                "ON CONFLICT(day) DO UPDATE SET count = count + 1",
                dayOf(now));
            transaction.commit();
        }
        if (recordUsage_) recordUsage_(db, kReportModel, reply.usage);

        std::set<std::int64_t> ids;
        std::map<std::int64_t, double> starts;
        for (const auto& segment : batch.segments) {
            ids.insert(segment.id);
            starts[segment.id] = segment.start;
        }
        // The ids of this batch go along as the known sources for the answer.
        const auto items = readAnswer(reply.outputText, ids);
        if (!items) {
            answer["reason"] = "ai_failed";
            break;
        }
        const MergeResult merged = mergeItems(std::move(earlier), *items, starts, batch.day, now);
        store::Transaction transaction(db);
        storeMerge(db, merged, now);
        // The batch's segments are marked even when the answer holds no items; otherwise they
        // would be sent again.
        for (const auto id : ids) db.run("UPDATE memory_segments SET reported = 1 WHERE id = ?1", id);
        transaction.commit();
        answer["added"] = answer["added"].get<int>() + merged.added;
        answer["updated"] = answer["updated"].get<int>() + merged.updated;
    }
    // The time is kept once a call was answered, even if its answer was unusable. When the cap
    // stops the first batch, `calls` is 0, the marker stays and `ran` is false.
    if (calls > 0) {
        store::Transaction transaction(db);
        writeMarker(db, "last_report", now);
        transaction.commit();
    }
    answer["calls"] = calls;
    answer["ran"] = calls > 0;
    return answer;
}

int aiUsedToday(store::Database& db, double now) {
    // SUM over no rows is NULL, and COALESCE turns that into 0 for a day without calls.
    return countOf(db, "SELECT COALESCE(SUM(count), 0) AS n FROM memory_ai WHERE day = ?1", dayOf(now));
}

nlohmann::json Memory::state(store::Database& db, double now) {
    // The clean-up runs before the counting, so the numbers describe what is left.
    cleanup(db, now);
    const std::string today = dayOf(now);
    const nlohmann::json settings = readSettings(db);
    const auto lastReport = readMarker(db, "last_report");
    // `aiReady` may create the client here, so asking for the state can already call the factory.
    return {{"settings", settings},
            {"capturing", capturing(settings, now)},
            {"paused", paused(settings, now)},
            {"today", today},
            {"segments_today", countOf(db, "SELECT COUNT(*) AS n FROM memory_segments WHERE day = ?1", today)},
            {"unreported", countOf(db, "SELECT COUNT(*) AS n FROM memory_segments WHERE reported = 0")},
            {"items_today",
             countOf(db, "SELECT COUNT(*) AS n FROM memory_items WHERE day = ?1 AND status = 'open'", today)},
            {"last_report", lastReport && lastReport->is_number() ? *lastReport : nlohmann::json()},
            {"ai", {{"today", aiUsedToday(db, now)}, {"cap", settings["ai_daily_cap"]}, {"ready", aiReady()}}},
            {"privacy_line", kPrivacyLine}};
}

}  // namespace zivo::memory
