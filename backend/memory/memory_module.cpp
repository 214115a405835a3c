/*
 * Connects the memory code to the backend: it registers the tables, the clean-up at start and the
 * /memory paths. Each handler opens its own database connection, calls one operation and answers
 * JSON. The paths that change settings, items or stored text, and the report, also send the fresh
 * state, so the app need not ask again. One `Memory` object is shared by the handlers that report
 * or read the state.
 */
#include "backend/memory/memory_module.h"

#include <chrono>

#include "backend/memory/deletion.h"
#include "backend/memory/items.h"
#include "backend/memory/local_days.h"
#include "backend/memory/memory.h"
#include "backend/memory/memory_settings.h"
#include "backend/memory/memory_tables.h"
#include "backend/memory/retention.h"
#include "backend/memory/search.h"
#include "backend/memory/segments.h"
#include "backend/shell/failures.h"
#include "backend/shell/request_fields.h"
#include "backend/text/utf8.h"

namespace zivo::memory {
namespace {

using shell::BackendContext;
using shell::Reply;
using shell::RouteRequest;

// Seconds since the epoch with their fraction, the unit in which the module's functions take
// `now`.
double wallClockNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

nlohmann::json dayAnswer(store::Database& db, const nlohmann::json& request, double now) {
    const nlohmann::json given = shell::memberOrNull(request, "day");
    std::string day = dayOf(now);
    // A missing or null day means today; a given one with the wrong form is refused and not
    // replaced by today.
    if (!given.is_null()) {
        if (!given.is_string() || !looksLikeDay(given.get<std::string>())) {
            throw shell::Refusal::unacceptable("Which day?");
        }
        day = given.get<std::string>();
    }
    std::optional<std::string> query;
    const nlohmann::json text = shell::memberOrNull(request, "query");
    // Unlike a bad day, a query that is not text or is too long is not refused: it is dropped, and
    // the day is read as if none had been given.
    if (text.is_string() && text::length(text.get<std::string>()) <= kMaxQueryChars) query = text.get<std::string>();

    nlohmann::json items = nlohmann::json::array();
    for (const auto& item : itemsOfDay(db, day)) items.push_back(item.toJson());
    nlohmann::json segments = nlohmann::json::array();
    for (const auto& segment : segmentsOfDay(db, day, query)) segments.push_back(segment.toJson());
    return {{"day", day}, {"items", items}, {"segments", segments}};
}

void addRoutes(BackendContext& context, shell::RouteTable& routes, const ReportModelWiring& wiring) {
    // The handlers and the factory keep this pointer, so the context must outlive the routes.
    BackendContext* ctx = &context;
    auto factory = [ctx, make = wiring.makeClient]() -> std::shared_ptr<ReportModel> {
        // The preference is read when `Memory` asks for a client, not when the routes are added.
        // Turning AI on later therefore works without a restart. An empty `makeClient` gives no
        // client.
        if (!make || !store::aiEnabled(ctx->preferences().read())) return nullptr;
        return make(*ctx);
    };
    // The handlers hold this by shared pointer, which keeps it alive after `addRoutes` returns and
    // gives them one lock and one client.
    auto memory = std::make_shared<Memory>(factory, wiring.recordUsage);

    routes.addGet("/memory/state", [ctx, memory](const RouteRequest&) {
        store::Database db = ctx->connect();
        return Reply::ofJson(memory->state(db, wallClockNow()));
    });
    routes.addPost("/memory/settings", [ctx, memory](const RouteRequest& request) {
        store::Database db = ctx->connect();
        // Saving throws on a refused value, so the state below is reached after a successful save
        // and shows the new settings.
        saveSettings(db, request.body);
        return Reply::ofJson(memory->state(db, wallClockNow()));
    });
    routes.addPost("/memory/segment", [ctx](const RouteRequest& request) {
        store::Database db = ctx->connect();
        return Reply::ofJson(addSegment(db, request.body, wallClockNow()));
    });
    routes.addPost("/memory/report", [ctx, memory](const RouteRequest&) {
        store::Database db = ctx->connect();
        nlohmann::json answer = memory->report(db, wallClockNow());
        // The clock is read again because the model calls may have taken long; the state then
        // belongs to the time of the answer.
        answer["state"] = memory->state(db, wallClockNow());
        return Reply::ofJson(answer);
    });
    routes.addPost("/memory/day", [ctx](const RouteRequest& request) {
        store::Database db = ctx->connect();
        return Reply::ofJson(dayAnswer(db, request.body, wallClockNow()));
    });
    routes.addPost("/memory/item", [ctx, memory](const RouteRequest& request) {
        store::Database db = ctx->connect();
        // The raw values are passed on, as `setItemStatus` does the checking and gives the
        // refusals.
        setItemStatus(db, shell::memberOrNull(request.body, "id"), shell::memberOrNull(request.body, "status"),
                      wallClockNow());
        return Reply::ofJson(memory->state(db, wallClockNow()));
    });
    routes.addPost("/memory/delete", [ctx, memory](const RouteRequest& request) {
        store::Database db = ctx->connect();
        // One time serves both steps, so the day that was deleted as today is also the day the
        // state counts, even around midnight.
        const double now = wallClockNow();
        const int removed = deleteMemory(db, request.body, dayOf(now));
        nlohmann::json answer = memory->state(db, now);
        answer["removed"] = removed;
        return Reply::ofJson(answer);
    });
    routes.addPost("/memory/search", [ctx](const RouteRequest& request) {
        store::Database db = ctx->connect();
        return Reply::ofJson(search(db, shell::memberOrNull(request.body, "query")));
    });
}

}  // namespace

shell::BackendModule backendModule(ReportModelWiring wiring) {
    shell::BackendModule module;
    module.name = "memory";
    module.addTables = [](store::SchemaRegistry& schema) { schema.add("memory", createMemoryTables); };
    // Runs on the connection that the start-up code hands in, not on one of its own.
    module.atStart = [](store::Database& db) { cleanupWithin(db, wallClockNow()); };
    // `wiring` is captured by value because the parameter is gone when this function is called.
    module.addRoutes = [wiring](BackendContext& context, shell::RouteTable& routes) {
        addRoutes(context, routes, wiring);
    };
    return module;
}

}  // namespace zivo::memory
