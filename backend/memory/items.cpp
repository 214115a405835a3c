/*
 * Turns rows of `memory_items` into records and JSON, lists a day's points in a fixed order and
 * changes a point's status. Rows pass through `fromRow` and are then sorted by their places in the
 * small order tables. The status change uses the same place lookup to test whether a word is
 * allowed. A removed point keeps its row and is left out when a day is listed.
 */
#include "backend/memory/items.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "backend/shell/failures.h"
#include "backend/shell/request_fields.h"
#include "backend/text/json.h"

namespace zivo::memory {
namespace {

template <std::size_t N>
std::size_t rankIn(const std::array<std::string_view, N>& order, std::string_view value) {
    // A value that is not in the list gets the rank N. That sorts it behind the known values, and
    // `setItemStatus` reads it as "not allowed".
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), value) - order.begin());
}

// The position in this list and the next is the sort rank, so reordering the entries reorders what
// the app shows.
constexpr std::array<std::string_view, 6> kListingKinds{"task", "decision", "date", "promise", "idea", "info"};
constexpr std::array<std::string_view, 3> kImportanceOrder{"high", "medium", "low"};
// Used for membership alone; the order has no effect.
constexpr std::array<std::string_view, 3> kStatuses{"open", "done", "removed"};

std::vector<std::int64_t> readSources(const std::string& stored) {
    std::vector<std::int64_t> ids;
    const auto list = text::parseJson(stored);
    // Text that does not parse, or is not an array, counts as no sources instead of failing the
    // whole row.
    if (!list || !list->is_array()) return ids;
    for (const auto& value : *list) {
        const auto id = shell::integerValue(value);
        // One bad entry makes the whole list unreadable.
        if (!id) return {};
        ids.push_back(*id);
    }
    return ids;
}

}  // namespace

nlohmann::json StoredItem::toJson() const {
    // A missing `who` or `due` is sent as null, so the keys are present in each answer.
    return {{"id", id},
            {"day", day},
            {"kind", kind},
            {"text", text},
            {"who", who ? nlohmann::json(*who) : nlohmann::json()},
            {"due", due ? nlohmann::json(*due) : nlohmann::json()},
            {"importance", importance},
            {"quote", quote},
            {"source_segment_ids", sources},
            {"heard", heard},
            {"status", status}};
}

StoredItem StoredItem::fromRow(const store::Statement& row) {
    // Columns are read by name, so the SELECT must name all of `kItemColumns`.
    StoredItem item;
    item.id = row.integer("id");
    item.day = row.text("day");
    item.kind = row.text("kind");
    item.text = row.text("text");
    if (!row.isNull("who")) item.who = row.text("who");
    if (!row.isNull("due")) item.due = row.text("due");
    item.importance = row.text("importance");
    item.quote = row.text("quote");
    item.sources = readSources(row.text("sources"));
    item.heard = row.real("heard");
    item.status = row.text("status");
    return item;
}

void sortForListing(std::vector<StoredItem>& items) {
    // Keys compare from left to right: a low task (0, 2) comes before a high decision (1, 0). The
    // stable sort keeps equal items in their incoming order, which is by id when they come from
    // `itemsOfDay`.
    std::stable_sort(items.begin(), items.end(), [](const StoredItem& a, const StoredItem& b) {
        const auto key = [](const StoredItem& item) {
            return std::tuple(rankIn(kListingKinds, item.kind), rankIn(kImportanceOrder, item.importance), item.heard);
        };
        return key(a) < key(b);
    });
}

std::vector<StoredItem> itemsOfDay(store::Database& db, const std::string& day) {
    std::vector<StoredItem> items;
    auto rows = db.prepare(std::string("SELECT ") + kItemColumns +
                           " FROM memory_items WHERE day = ?1 AND status != 'removed' ORDER BY id");
    rows.bindAll(day);
    while (rows.step()) items.push_back(StoredItem::fromRow(rows));
    sortForListing(items);
    return items;
}

void setItemStatus(store::Database& db, const nlohmann::json& id, const nlohmann::json& status, double now) {
    // The type test comes first because `get<std::string>` throws on other JSON types.
    if (!status.is_string() || rankIn(kStatuses, status.get<std::string>()) == kStatuses.size()) {
        throw shell::Refusal::unacceptable("Choose done, removed or open.");
    }
    const auto itemId = shell::integerValue(id);
    if (!itemId) throw shell::Refusal::unacceptable("Which point?");
    store::Transaction transaction(db);
    db.run("UPDATE memory_items SET status = ?1, updated = ?2 WHERE id = ?3", status.get<std::string>(), now, *itemId);
    // No changed row means that no item has this id. The WHERE does not look at the old status, so
    // a removed point can be opened again. Throwing here skips the commit.
    if (db.changes() == 0) throw shell::Refusal::unacceptable("That point is gone.");
    transaction.commit();
}

}  // namespace zivo::memory
